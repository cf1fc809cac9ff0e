#pragma once
// Writing a file so that it is whole at every moment, old or new, stays the file it was (its
// owner, group, mode, access control list, extended attributes and every name that leads to
// it), and never replaces a version of it that the writer did not see.
//
// The new text always goes first to a temporary beside the target (SaveTemporary.h), which is
// flushed to the disk. Then, on the usual road, the temporary is given the old file's owner,
// group, extended attributes (the access control list is one of them) and mode, and renamed
// over it. A rename would lose what the file was when another name leads to the same file (a
// hard link keeps the old text), or when the temporary cannot be given all of that (a user
// saving another user's file that they may write, an attribute that only the system may set).
// Then the new text is copied into the file itself, while the flushed temporary holds all of
// it; the temporary goes once the file is flushed.
//
// A symbolic link stays a link: the file it names is written, and created when it does not
// exist yet. Once the new text is in place, the temporaries that killed saves of the same file
// left behind are removed.
//
// Every failure throws FileError(Create) for the path with the system's reason. Until the first
// byte of the file itself changes, the old file stays byte for byte and the temporary goes; a
// failure of the copy into the file leaves the temporary with the whole new text and says so.

#include "FileError.h"
#include "FileIdentity.h"
#include "SaveTemporary.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>

// What a write does when its target exists and is not a regular file (a named pipe, a device).
enum class SpecialTarget {
  Refuse,       // the window: only regular files are saved into, and a save never blocks
  WriteThrough, // jmq: `-o /dev/stdout` or a named pipe gets the bytes where it stands
};

// Who may read a file that a write creates (a replaced file keeps its own permissions).
enum class NewFileAccess {
  Usual,     // as the user's file-creation mask allows, as for any document
  OwnerOnly, // private copies of the user's text
};

// Contents made in parts, so that a large file need not be built whole first: the contents call
// `write` with each part in order. An exception from them aborts the write like a failed write.
using WritePart = std::function<void(std::string_view part)>;
using WriteContents = std::function<void(const WritePart &write)>;

// One replace of a regular file, or creation of a missing one, in steps: the new text is written
// and flushed first; then it takes the file's place, unless the file changed in the meantime.
class AtomicWrite {
public:
  // Looks at the file that `path` leads to and makes the temporary for it. Throws FileError
  // when the file may not be written, or is a folder or anything but a regular file.
  explicit AtomicWrite(const std::string &path, NewFileAccess access = NewFileAccess::Usual);
  ~AtomicWrite();
  AtomicWrite(const AtomicWrite &) = delete;
  AtomicWrite &operator=(const AtomicWrite &) = delete;

  // The file at the path when this began (a file that does not exist when there was none).
  const FileIdentity &before() const { return m_before; }

  // Writes the whole new text into the temporary and flushes it to the disk.
  void write(const WriteContents &contents);
  void write(std::span<const std::string_view> parts);

  enum class Outcome {
    Replaced,
    // The file is not the one expected any more: nothing was replaced, and the written
    // temporary stays, so that replace() can still put it in place; or it goes with this object.
    FileChanged,
  };
  // Puts the new text in place of the file while the path still leads to `expected`: compared
  // just before the rename, or before the first byte is written into the file itself.
  Outcome replaceIfStill(const FileIdentity &expected);
  // Puts the new text in place whatever the file is now.
  void replace();
  // The file as this wrote it, once replaced: this save's own version, even when another
  // program's version takes its place right after.
  const FileIdentity &written() const { return m_written; }

private:
  // How the new text takes the old one's place.
  enum class Road {
    Rename,  // the temporary, given all that the old file carries, is renamed over it
    InPlace, // the new text is copied into the old file itself
  };
  struct Target {
    std::string path; // the file written: a symbolic link's file, not the link
    bool exists = false;
    struct stat old {};
  };

  static Target locate(const std::string &path);
  Road chooseRoad() const;
  Outcome putInPlace(const FileIdentity *expected);
  void renameOver();
  Outcome writeInPlace(const FileIdentity *expected);

  std::string m_path; // as the caller named it
  Target m_target;
  FileIdentity m_before, m_written;
  SaveTemporary m_temporary;
  Road m_road;
};

// The whole replace at once: the image, or its parts in order, or contents made in parts.
void writeFileAtomically(const std::string &path, std::string_view image, SpecialTarget special);
void writeFileAtomically(const std::string &path, std::span<const std::string_view> parts, SpecialTarget special);
void writeFileAtomically(const std::string &path, const WriteContents &contents, SpecialTarget special,
                         NewFileAccess access = NewFileAccess::Usual);
