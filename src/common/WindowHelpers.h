#pragma once
// Helpers that know the program's windows: the selection of the box being
// entered, status labels, and the main window's caption with the Ledgerly
// it is connected to.

#include <QString>

namespace vb {
class Label;
}

// Selects the whole text of the text box that has the focus in the active window.
void SelectActiveText();

// Sets the label's text colour and then its caption.
void SetStatusLabel(vb::Label& label, const QString& caption, long color);

// The main window's caption: the title, " - Version 3.0.54   [Data Source: ", the Ledgerly, "]".
void SetMainCaption(const QString& title);

// The path of the Ledgerly the main window's data control is connected to,
// upper-cased; "" when it has no data source.
QString GetDataSource();
