#pragma once
// The data results viewer: the eighteen sorted value lists of the period
// tally, each with its median, average, total, lowest and highest value
// below it. It is where the results panel of the main window is filled
// from: a change of a median or a total is passed on to the panel's cells.
// Made on first use and hidden unless the "/V" switch shows it; it lives until
// the main window unloads it.

#include "platform/Form.h"

#include <array>

namespace vb {
class ListBox;
class TextBox;
} // namespace vb

class frmDataViewer : public vb::Form {
    Q_OBJECT
public:
    static constexpr int ListCount = 18;

    frmDataViewer();

    // Indexed like the lists: 3 x kind + period (see PeriodTally.h).
    std::array<vb::ListBox*, ListCount> lstData;
    std::array<vb::TextBox*, ListCount> txtAverage;
    std::array<vb::TextBox*, ListCount> txtMedian;
    std::array<vb::TextBox*, ListCount> txtTotal;
    std::array<vb::TextBox*, ListCount> txtLowest;
    std::array<vb::TextBox*, ListCount> txtHighest;

    // The median of a sale or listing list goes to the panel's median cell of its period.
    void txtMedian_Change(int index);
    // A sale or listing list's item count goes to the panel's count cell of
    // its period, once its partner list (prices and days of the same records) holds as many.
    void txtTotal_Change(int index);

protected:
    void Form_Load() override;
    // The close box hides the window: its lists and boxes stay, so that the
    // next tally's clearing reaches the panel cells they were copied into.
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void BuildFrame(int kind, const QString& caption, double left, double width);
};
