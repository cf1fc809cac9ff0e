#pragma once
// A room for TableReader::writeLines that keeps the lines written into it, one after another,
// with their lengths: for comparing them with the lines read another way.

#include "TableReader.h"

#include <cstdlib>
#include <numeric>
#include <span>
#include <string>
#include <vector>

class StringRoom final : public LineRoom {
public:
  // Room asked for and not taken is filled with "?", so that a line left unwritten shows.
  char *room(std::size_t size) override {
    bytes.resize(taken);
    bytes.resize(taken + size, '?');
    return bytes.data() + taken;
  }
  void take(std::span<const std::size_t> lengths) override {
    taken += std::accumulate(lengths.begin(), lengths.end(), std::size_t{0});
    if (taken > bytes.size()) std::abort(); // lines past the room given
    bytes.resize(taken);
    sizes.insert(sizes.end(), lengths.begin(), lengths.end());
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
      all.push_back(bytes.substr(at, size));
      at += size;
    }
    return all;
  }

  std::string bytes;
  std::vector<std::size_t> sizes;

private:
  std::size_t taken = 0;
};
