#pragma once
// A printed PDF read back with poppler's tools, as a reader checks a
// printout: its text laid out as on the page, its words with their places,
// its pages and paper, its fonts and its images. Positions are in twips from
// the paper's top-left corner, as the program prints them.

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick::test {

struct PdfWord {
    int page = 0; // from 1
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0; // twips
};

struct PdfImage {
    int page = 0;              // from 1
    int width = 0, height = 0; // pixels
    double xPpi = 0, yPpi = 0; // pixels per inch as printed
};

struct PdfPage {
    double width = 0, height = 0; // twips
    bool Landscape() const { return width > height; }
};

class PdfFile {
public:
    explicit PdfFile(QString path);

    // pdftotext -layout: every page's lines, pages parted by a form feed.
    QString Layout() const;
    // One page's lines (from 1), trailing blanks trimmed, empty lines dropped.
    QStringList PageLines(int page) const;
    // pdftotext -bbox: every word with its place.
    QList<PdfWord> Words() const;
    QList<PdfPage> Pages() const;
    // pdffonts: the base names of the fonts used, without the subset prefix
    // ("LiberationSansNarrow-Bold").
    QStringList Fonts() const;
    // pdfimages -list: one "width x height" per image.
    QStringList Images() const;
    // pdfimages -list: every image with its page and its printed resolution.
    QList<PdfImage> ImageList() const;

private:
    QString Run(const QString& tool, const QStringList& arguments) const;

    QString path_;
};

} // namespace tarnwick::test
