#pragma once
// Colours as the platform writes them: &HBBGGRR, or a system colour
// (&H80000000 plus the index of the system colour).

#include <QColor>

namespace vb {

inline constexpr long vbWhite = 0xFFFFFF;
inline constexpr long vbRed = 0x0000FF;
inline constexpr long vbBlack = 0x000000;
inline constexpr long vbScrollBars = 0x80000000L;
inline constexpr long vbButtonFace = 0x8000000FL;
inline constexpr long vbWindowBackground = 0x80000005L;
inline constexpr long vbWindowText = 0x80000008L;

QColor ToQColor(long vbColor);

} // namespace vb
