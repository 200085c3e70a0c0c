#pragma once
// The skin's palette as tests of drawn controls meet it, in paint calls and in pixels.
#include <cstdint>

namespace duitest::palette {

constexpr std::uint32_t kFill = 0xFF33363F;
constexpr std::uint32_t kHotFill = 0xFF40444F;
constexpr std::uint32_t kPushed = 0xFF1B1D22;
constexpr std::uint32_t kDisabledFill = 0xFF2B2E35;
constexpr std::uint32_t kLine = 0xFF737987;
constexpr std::uint32_t kHotLine = 0xFFA3A8B2;
constexpr std::uint32_t kAccent = 0xFFFF7A2E;
constexpr std::uint32_t kText = 0xFFE6E8EC;

}  // namespace duitest::palette
