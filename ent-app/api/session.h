// The stored login ("session.json").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestria {

struct Session {
  std::string token;
  std::string tenant_id;
  std::string tenant_name;
  std::string plan;
  std::string role;
  std::vector<std::string> permissions;
  std::uint64_t saved_at = 0;
};

} // namespace vestria
