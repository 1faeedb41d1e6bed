// "Pack into archive" of the themes window: the image files of the
// selection or of the current theme copied into a new zip archive on a
// worker thread.
#ifndef THEMES_THEMESPACKER_H
#define THEMES_THEMESPACKER_H

#include "classlib/Core.h"
#include "classlib/Win.h"

// Chooses the archive to write: path holds the proposed name and
// receives the choice; TRUE when one was chosen. The system's save
// dialog unless tests install another.
typedef BOOL (*PackTargetChooser)(CWnd* parent, CString& path);
// Installs chooser (null: the system's) and returns the one replaced.
PackTargetChooser SetPackTargetChooser(PackTargetChooser chooser);

// The target of the last pack command.
CString GetPackArchivePath();

#endif  // THEMES_THEMESPACKER_H
