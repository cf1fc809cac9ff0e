#include "GrowingBuffer.h"

#include "MemoryAdvice.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

GrowingBuffer::GrowingBuffer(GrowingBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

GrowingBuffer &GrowingBuffer::operator=(GrowingBuffer &&other) noexcept {
  if (this != &other) {
    GrowingBuffer gone(std::move(*this));
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

GrowingBuffer::~GrowingBuffer() {
  if (m_data) munmap(m_data, m_capacity);
}

char *GrowingBuffer::extend(std::size_t count) {
  if (count > m_capacity - m_size) {
    if (count > SIZE_MAX / 2 - m_size) throw std::bad_alloc();
    // Doubling keeps the number of moves to a few dozen even for gigabytes.
    // Ranges are taken in whole huge pages, so that all but the ends of a large buffer can be
    // backed by them.
    reserve(wholeHugePages(std::max(m_size + count, m_capacity * 2)));
  }
  char *room = m_data + m_size;
  m_size += count;
  return room;
}

void GrowingBuffer::truncate(std::size_t size) { m_size = std::min(size, m_size); }

void GrowingBuffer::reserve(std::size_t capacity) {
  void *data = m_data ? mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
                      : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  m_data = static_cast<char *>(data);
  m_capacity = capacity;
  adviseHugePages(m_data, m_capacity);
}
