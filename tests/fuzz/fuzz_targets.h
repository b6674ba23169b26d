// The fuzz targets the replay program holds, by name (the generated fuzz_targets.cpp lists them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vestria::fuzz {

struct Target {
  std::string name;
  int (*entry)(const std::uint8_t *data, std::size_t size);
};

const std::vector<Target> &targets();

} // namespace vestria::fuzz
