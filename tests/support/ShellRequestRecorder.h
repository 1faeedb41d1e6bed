// Test stand-in for the application's message window: while an object of
// this class lives, notices and questions are recorded instead of shown,
// and questions get the answer set beforehand.
#ifndef TESTS_SUPPORT_SHELLREQUESTRECORDER_H
#define TESTS_SUPPORT_SHELLREQUESTRECORDER_H

#include <mutex>
#include <vector>

#include "classlib/Core.h"
#include "support/ShellRequests.h"

class CShellRequestRecorder {
 public:
  CShellRequestRecorder() : m_answer(IDNO) {
    static const CShellRequestHandlers handlers = {&ShowNotice, &AskQuestion};
    m_outer = Current();
    Current() = this;
    m_previous = SetShellRequestHandlers(&handlers);
  }
  ~CShellRequestRecorder() {
    SetShellRequestHandlers(m_previous);
    Current() = m_outer;
  }
  CShellRequestRecorder(const CShellRequestRecorder&) = delete;
  CShellRequestRecorder& operator=(const CShellRequestRecorder&) = delete;

  // The answer of the following questions (IDYES or IDNO).
  void AnswerWith(int answer) { m_answer = answer; }

  std::vector<CShellNotice> Notices() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_notices;
  }
  std::vector<CShellQuestion> Questions() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_questions;
  }

 private:
  static CShellRequestRecorder*& Current() {
    static CShellRequestRecorder* current = nullptr;
    return current;
  }
  static INT_PTR ShowNotice(const CShellNotice& notice) {
    CShellRequestRecorder* self = Current();
    if (!self) return 0;
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_notices.push_back(notice);
    return 0;
  }
  static int AskQuestion(const CShellQuestion& question) {
    CShellRequestRecorder* self = Current();
    if (!self) return IDNO;
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_questions.push_back(question);
    return self->m_answer;
  }

  const CShellRequestHandlers* m_previous;
  int m_answer;
  CShellRequestRecorder* m_outer;
  std::mutex m_lock;
  std::vector<CShellNotice> m_notices;
  std::vector<CShellQuestion> m_questions;
};

#endif  // TESTS_SUPPORT_SHELLREQUESTRECORDER_H
