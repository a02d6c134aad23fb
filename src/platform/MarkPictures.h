#pragma once
// The 16 x 16 pictures a grid column shows for a record's mark: a red cross,
// a green check mark and an empty white square.

#include <QPixmap>

namespace vb {

QPixmap RedCross();
QPixmap GreenCheck();
QPixmap WhiteMark();

} // namespace vb
