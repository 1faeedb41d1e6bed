// Test stand-in for the Windows shell: while an object of this class lives,
// shell requests are recorded instead of carried out, and answered with the
// result set beforehand (42, "accepted", unless told otherwise).
#ifndef TESTS_SUPPORT_SHELLLAUNCHRECORDER_H
#define TESTS_SUPPORT_SHELLLAUNCHRECORDER_H

#include <mutex>
#include <vector>

#include "classlib/Core.h"
#include "support/ShellLaunch.h"

class CShellLaunchRecorder {
 public:
  CShellLaunchRecorder() : m_result(42) {
    m_outer = Current();
    Current() = this;
    m_previous = SetShellLaunchHandler(&Record);
  }
  ~CShellLaunchRecorder() {
    SetShellLaunchHandler(m_previous);
    Current() = m_outer;
  }
  CShellLaunchRecorder(const CShellLaunchRecorder&) = delete;
  CShellLaunchRecorder& operator=(const CShellLaunchRecorder&) = delete;

  void AnswerWith(INT_PTR result) { m_result = result; }

  std::vector<CShellLaunchRequest> Requests() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_requests;
  }

 private:
  static CShellLaunchRecorder*& Current() {
    static CShellLaunchRecorder* current = nullptr;
    return current;
  }
  static INT_PTR Record(const CShellLaunchRequest& request) {
    CShellLaunchRecorder* self = Current();
    if (!self) return 0;
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_requests.push_back(request);
    return self->m_result;
  }

  ShellLaunchHandler m_previous;
  INT_PTR m_result;
  CShellLaunchRecorder* m_outer;
  std::mutex m_lock;
  std::vector<CShellLaunchRequest> m_requests;
};

#endif  // TESTS_SUPPORT_SHELLLAUNCHRECORDER_H
