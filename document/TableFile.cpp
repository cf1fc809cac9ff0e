// Reading table files: an input opened once, and the table read from it.
#include "TableFile.h"

#include "ByteCursor.h"
#include "FileCalls.h"
#include "MemoryAdvice.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void failOpen(const std::string &path, int error) {
  throw FileError(FileError::Action::Open, path, error);
}

} // namespace

InputFile::InputFile(int fd, bool owned, std::string name) : m_fd(fd), m_owned(owned), m_name(std::move(name)) {}

InputFile::InputFile(InputFile &&other) noexcept
    : m_fd(other.m_fd), m_owned(other.m_owned), m_name(std::move(other.m_name)), m_regular(other.m_regular),
      m_size(other.m_size), m_start(other.m_start) {
  other.m_owned = false;
}

InputFile::~InputFile() {
  if (m_owned) ::close(m_fd);
}

InputFile InputFile::open(const std::string &path, InputKinds kinds) {
  const bool regularOnly = kinds == InputKinds::RegularFilesOnly;
  if (regularOnly) {
    // Looked at before it is opened: opening a named pipe waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) failOpen(path, errno);
    if (S_ISDIR(info.st_mode)) failOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode)) throw FileError::notARegularFile(FileError::Action::Open, path);
  }
  // Without waiting, in case a named pipe took the file's place since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) failOpen(path, errno);
  InputFile input(fd, true, path);
  input.lookAtDescriptor(kinds);
  return input;
}

InputFile InputFile::standardInput() {
  InputFile input(STDIN_FILENO, false, "standard input");
  input.lookAtDescriptor(InputKinds::Any);
  return input;
}

// A regular file whose read position is known is read at offsets from that position and may be
// mapped; everything else is a stream.
void InputFile::lookAtDescriptor(InputKinds kinds) {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) failOpen(m_name, errno);
  if (S_ISDIR(info.st_mode)) failOpen(m_name, EISDIR);
  const bool regular = S_ISREG(info.st_mode);
  if (kinds == InputKinds::RegularFilesOnly && !regular) throw FileError::notARegularFile(FileError::Action::Open, m_name);
  if (!regular) return;
  const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) return;
  m_regular = true;
  m_start = at;
  m_size = info.st_size > at ? static_cast<std::uint64_t>(info.st_size - at) : 0;
}

std::size_t InputFile::read(char *to, std::size_t count) {
  for (;;) {
    const ssize_t got = fileCalls().read(m_fd, to, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw FileError(FileError::Action::Read, m_name, errno);
  }
}

void InputFile::readAt(std::uint64_t offset, char *to, std::size_t count) const {
  while (count > 0) {
    const ssize_t got = fileCalls().pread(m_fd, to, count, m_start + static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(FileError::Action::Read, m_name, errno);
    if (got == 0)
      throw FileError(FileError::Action::Read, m_name, std::string("The file became shorter while it was read"));
    to += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
}

void TableFile::Unmap::operator()(void *data) const { ::munmap(data, size); }

TableFile::TableFile(InputFile input, Reading reading, TextScanning scanning) : m_input(std::move(input)) {
  if (!m_input.regular()) {
    readStream(scanning);
    return;
  }
  // The headers are read where they stand, and the lengths they state compared with the file's
  // size, before anything is allocated for the sections.
  ByteCursor cursor(m_input.size(),
                    [this](std::uint64_t offset, char *to, std::size_t count) { m_input.readAt(offset, to, count); });
  const TableLayout layout = locateSections(cursor, m_input.name());
  if (reading == Reading::Map && readMapped(layout, scanning)) return;
  readCopy(layout, scanning);
}

TableFile::~TableFile() = default;

bool TableFile::readMapped(const TableLayout &layout, TextScanning scanning) {
  const auto page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
  const off_t mapStart = m_input.m_start - m_input.m_start % page;
  const auto lead = static_cast<std::size_t>(m_input.m_start - mapStart);
  const std::size_t size = lead + static_cast<std::size_t>(layout.end());
  void *data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_input.m_fd, mapStart);
  if (data == MAP_FAILED) return false;
  m_memory = std::unique_ptr<void, Unmap>(data, Unmap{size});
  m_mappedFile = true;
#ifdef MADV_POPULATE_READ
  // Enter the whole mapping in one call rather than one page fault at a time; only advice.
  ::madvise(data, size, MADV_POPULATE_READ);
#endif
  const std::string_view image(static_cast<const char *>(data) + lead, static_cast<std::size_t>(layout.end()));
  m_reader.emplace(TableReader::overBorrowedImage(image, m_input.name(), scanning));
  return true;
}

// The file's bytes in memory of their own, which the read fills: nothing clears it first, and
// it comes in huge pages where the system offers them (a few dozen page faults for a large
// table instead of thousands). The reader may give its pages back as the lines are taken.
void TableFile::readCopy(const TableLayout &layout, TextScanning scanning) {
  const auto size = static_cast<std::size_t>(layout.end());
  // Whole huge pages, which the system can place on their boundaries: then none of the table's
  // bytes is left to small pages at either end.
  const std::size_t mapped = wholeHugePages(size);
  void *data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  m_memory = std::unique_ptr<void, Unmap>(data, Unmap{mapped});
  adviseHugePages(static_cast<char *>(data), mapped);
  const std::span<char> image(static_cast<char *>(data), size);
  m_input.readAt(0, image.data(), image.size());
  m_reader.emplace(TableReader::overLentMemory(image, m_input.name(), scanning));
}

// A stream has no size: it is read header by header, no further than the lengths they state.
// When it ends sooner, the reader is given all of it and says what is missing.
void TableFile::readStream(TextScanning scanning) {
  std::string image;
  const auto readUpTo = [&](std::uint64_t end) {
    while (image.size() < end) {
      const std::size_t at = image.size();
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kChunk));
      // Room grows with what arrives, so that a stated length the stream does not hold costs nothing.
      if (image.capacity() < at + want)
        image.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(end, std::max(2 * image.capacity(), at + want))));
      image.resize(at + want);
      const std::size_t got = m_input.read(image.data() + at, want);
      image.resize(at + got);
      if (got == 0) return false;
    }
    return true;
  };
  const auto lengthAt = [&](std::uint64_t headerAt) {
    return std::uint64_t{texttable::loadHeader(image.data() + headerAt).length};
  };
  constexpr std::uint64_t kHeader = texttable::kHeaderSize;
  if (readUpTo(kHeader)) {
    const std::uint64_t dataHeaderAt = kHeader + lengthAt(0);
    if (readUpTo(dataHeaderAt + kHeader)) readUpTo(dataHeaderAt + kHeader + lengthAt(dataHeaderAt));
  }
  m_reader.emplace(std::move(image), m_input.name(), scanning);
}

bool isExistingFile(const std::string &path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}
