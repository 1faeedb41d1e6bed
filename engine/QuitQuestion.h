// One question about quitting the program at a time: the tray window's
// exit question and the themes window's close-box question share it.
#ifndef ENGINE_QUITQUESTION_H
#define ENGINE_QUITQUESTION_H

#include <windows.h>

// Held while a quit question is asked. When another one is open already,
// IsFirst() is FALSE and the open one has been brought to the front: the
// caller asks nothing.
class CQuitQuestionGuard {
 public:
  CQuitQuestionGuard();
  ~CQuitQuestionGuard();
  BOOL IsFirst() const { return m_first; }

 private:
  CQuitQuestionGuard(const CQuitQuestionGuard&);
  CQuitQuestionGuard& operator=(const CQuitQuestionGuard&);
  BOOL m_first;
};

#endif  // ENGINE_QUITQUESTION_H
