#pragma once
// A buffer for a file image of hundreds of megabytes that is filled front to back without
// knowing its final size. It takes memory of its own from the system, backed by huge pages
// where the system offers them (a few hundred page faults for 200 MB instead of tens of
// thousands), and grows by moving its pages to a larger range: the bytes are never copied, and
// the old and the new buffer never exist side by side, so the buffer costs what it holds.

#include <cstddef>
#include <string_view>

class GrowingBuffer {
public:
  GrowingBuffer() = default;
  GrowingBuffer(GrowingBuffer &&other) noexcept;
  GrowingBuffer &operator=(GrowingBuffer &&other) noexcept;
  GrowingBuffer(const GrowingBuffer &) = delete;
  GrowingBuffer &operator=(const GrowingBuffer &) = delete;
  ~GrowingBuffer();

  // Room for `count` more bytes at the end, which then belong to the buffer (their content is
  // unset: zero when they are new to the buffer). Throws std::bad_alloc when the system has no
  // room. The pointer, like every earlier one, is valid until the next call.
  char *extend(std::size_t count);
  // Drops the bytes from `size` on; the room stays for the next extend.
  void truncate(std::size_t size);

  char *data() { return m_data; }
  const char *data() const { return m_data; }
  std::size_t size() const { return m_size; }
  std::string_view view() const { return {m_data, m_size}; }

private:
  void reserve(std::size_t capacity);

  char *m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};
