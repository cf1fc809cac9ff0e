#pragma once
// A room for TableReader::writeLines that keeps the lines written into it, one after another,
// with their lengths: for comparing them with the lines read another way.

#include "TableReader.h"

#include <numeric>
#include <span>
#include <string>
#include <vector>

class StringRoom final : public LineRoom {
public:
  char *appendLinesRoom(std::span<const std::size_t> lengths) override {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::accumulate(lengths.begin(), lengths.end(), std::size_t{0}), '?');
    sizes.insert(sizes.end(), lengths.begin(), lengths.end());
    return bytes.data() + at;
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
};

