#pragma once
// The program's own pictures, drawn when a window asks for them: the opening
// screen's picture, the about box's picture and the calendar icon of the date boxes.

#include <QPixmap>

// The opening screen's picture, 1398 x 625 pixels: the program's name and what it is for.
QPixmap OpeningPicture();

// The about box's picture, 900 x 420 pixels: the program's name, its version and what it is for.
QPixmap AboutPicture();

// The calendar icon beside a date box, 22 x 22 pixels: a leaf of a wall calendar.
QPixmap CalendarIcon();

// The picture beside "Data sent to report", 22 x 22 pixels: a green check on a sheet.
QPixmap DataSentPicture();
