#include "RtfReader.h"

#include "Cp1252.h"

#include <algorithm>
#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace vb {

namespace {

// Deeper groups than this are skipped whole: no sensible document nests so
// far, and a file of nothing but braces must not grow the stack without end.
constexpr int MaxDepth = 200;
// A control word's name is at most 32 letters; its number is clamped to this.
constexpr int MaxNameLength = 32;
constexpr long MaxParameter = 1'000'000'000L;

// The character formatting a group saves and restores, and how the group is read.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's own size
    int colour = 0;     // an index into the colour table; 0 is the automatic colour
    int fallbackLength = 1;
    bool skipped = false; // a destination that is not shown
    bool colourTable = false;
};

struct ControlWord {
    QByteArray name;
    bool hasParameter = false;
    long parameter = 0;
};

// Destinations whose text is never shown.
bool IsSkippedDestination(const QByteArray& name) {
    // clang-format off
    static const char* const names[] = {
        "fonttbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "object", "filetbl", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnsrtf", "themedata",
        "colorschememapping", "latentstyles", "datastore", "fldinst", "annotation", "atnid",
        "atnauthor", "bkmkstart", "bkmkend", "private", "nonshppict", "shppict", "shp",
        "template", "comment", "xe", "tc", "txe", "objdata", "pgdsctbl", "mmathPr", "userprops",
        "docvar", "listtext", "pntext", "pntxta", "pntxtb", "background", "blipuid", "sp", "sn",
        "sv"};
    // clang-format on
    for (const char* skipped : names)
        if (name == skipped) return true;
    return false;
}

class Reader {
public:
    Reader(const QByteArray& rtf, QTextDocument& document)
        : rtf_(rtf), cursor_(&document), colours_{QColor()} {}

    void Read() {
        const qsizetype size = rtf_.size();
        while (pos_ < size) {
            const char c = rtf_[pos_++];
            switch (c) {
            case '{':
                Flush();
                OpenGroup();
                break;
            case '}':
                Flush();
                CloseGroup();
                break;
            case '\\':
                ReadControl();
                break;
            case '\r':
            case '\n':
                break;
            case ';':
                if (state_.colourTable && !state_.skipped)
                    EndColourEntry();
                else
                    AddCharacter(QChar(u';'));
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') AddCharacter(Character(c));
                break;
            }
        }
        Flush();
    }

private:
    void OpenGroup() {
        if (deepGroups_ > 0 || static_cast<int>(saved_.size()) >= MaxDepth) {
            ++deepGroups_;
            return;
        }
        saved_.push_back(state_);
        pendingFallback_ = 0;
    }

    void CloseGroup() {
        pendingFallback_ = 0;
        if (deepGroups_ > 0) {
            --deepGroups_;
            return;
        }
        if (saved_.empty()) return; // a stray closing brace
        state_ = saved_.back();
        saved_.pop_back();
    }

    bool Hidden() const { return state_.skipped || deepGroups_ > 0 || state_.colourTable; }

    void AddCharacter(QChar ch) {
        if (pendingFallback_ > 0) {
            --pendingFallback_;
            return;
        }
        if (Hidden()) return;
        pending_.append(ch);
    }

    // Reads the control word or symbol after a backslash.
    void ReadControl() {
        const qsizetype size = rtf_.size();
        if (pos_ >= size) return; // a backslash at the end
        const char first = rtf_[pos_];
        if (!IsLetter(first)) {
            ++pos_;
            ReadControlSymbol(first);
            return;
        }
        ControlWord word;
        while (pos_ < size && IsLetter(rtf_[pos_])) {
            if (word.name.size() < MaxNameLength) word.name.append(rtf_[pos_]);
            ++pos_;
        }
        bool negative = false;
        if (pos_ < size && rtf_[pos_] == '-' && pos_ + 1 < size && IsDigit(rtf_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < size && IsDigit(rtf_[pos_])) {
            word.hasParameter = true;
            if (word.parameter < MaxParameter)
                word.parameter = word.parameter * 10 + (rtf_[pos_] - '0');
            ++pos_;
        }
        word.parameter = std::min(word.parameter, MaxParameter);
        if (negative) word.parameter = -word.parameter;
        if (pos_ < size && rtf_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
        ApplyControlWord(word);
    }

    void ReadControlSymbol(char symbol) {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            AddCharacter(QChar(QLatin1Char(symbol)));
            break;
        case '\'': {
            const int high = pos_ < rtf_.size() ? HexValue(rtf_[pos_]) : -1;
            const int low = pos_ + 1 < rtf_.size() ? HexValue(rtf_[pos_ + 1]) : -1;
            if (high < 0) return; // no hex digit: the text goes on as text
            ++pos_;
            if (low < 0) return; // a truncated \'h shows nothing
            ++pos_;
            AddCharacter(Character(static_cast<char>(high * 16 + low)));
            break;
        }
        case '*':
            // An ignorable destination: none of those is shown here.
            Flush();
            state_.skipped = true;
            break;
        case '~':
            AddCharacter(QChar(0x00A0));
            break;
        case '_':
            AddCharacter(QChar(0x2011));
            break;
        case '\r':
        case '\n': // a backslash before a line end is a paragraph
            Paragraph();
            break;
        default: // \- (optional hyphen), \: and anything unknown
            break;
        }
    }

    void ApplyControlWord(const ControlWord& word) {
        const QByteArray& name = word.name;
        const long n = word.parameter;
        const bool on = !word.hasParameter || n != 0;

        if (state_.colourTable) {
            if (name == "red")
                red_ = Clamp(n, 0, 255);
            else if (name == "green")
                green_ = Clamp(n, 0, 255);
            else if (name == "blue")
                blue_ = Clamp(n, 0, 255);
            hasColour_ = hasColour_ || name == "red" || name == "green" || name == "blue";
            return;
        }
        if (name == "colortbl") {
            Flush();
            state_.colourTable = true;
            colours_ = {};
            red_ = green_ = blue_ = 0;
            hasColour_ = false;
            return;
        }
        if (IsSkippedDestination(name)) {
            Flush();
            state_.skipped = true;
            return;
        }
        if (name == "u") {
            // A signed 16-bit unit; negative values stand for those above 32767.
            const long unit = n < 0 ? n + 65536 : n;
            pendingFallback_ = 0;
            if (unit >= 0 && unit <= 0xFFFF && !Hidden())
                pending_.append(QChar(static_cast<char16_t>(unit)));
            pendingFallback_ = state_.fallbackLength;
            return;
        }
        if (name == "uc") {
            state_.fallbackLength = static_cast<int>(Clamp(n, 0, 16));
            return;
        }
        if (name == "par" || name == "sect" || name == "page") return Paragraph();
        if (name == "line") return AddCharacter(QChar(QChar::LineSeparator));
        if (name == "tab") return AddCharacter(QChar(u'\t'));
        if (name == "emdash") return AddCharacter(QChar(0x2014));
        if (name == "endash") return AddCharacter(QChar(0x2013));
        if (name == "lquote") return AddCharacter(QChar(0x2018));
        if (name == "rquote") return AddCharacter(QChar(0x2019));
        if (name == "ldblquote") return AddCharacter(QChar(0x201C));
        if (name == "rdblquote") return AddCharacter(QChar(0x201D));
        if (name == "bullet") return AddCharacter(QChar(0x2022));

        // Formatting: the text so far keeps the format it was read with.
        Flush();
        if (name == "b")
            state_.bold = on;
        else if (name == "i")
            state_.italic = on;
        else if (name == "ul")
            state_.underline = on;
        else if (name == "ulnone")
            state_.underline = false;
        else if (name == "fs")
            state_.halfPoints = static_cast<int>(Clamp(n, 0, 3276));
        else if (name == "cf")
            state_.colour = static_cast<int>(Clamp(n, 0, 1 << 16));
        else if (name == "plain") {
            state_.bold = state_.italic = state_.underline = false;
            state_.halfPoints = 0;
            state_.colour = 0;
        }
        // Every other control word changes nothing that is shown.
    }

    void EndColourEntry() {
        colours_.push_back(hasColour_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        hasColour_ = false;
    }

    void Paragraph() {
        if (Hidden()) return;
        pendingFallback_ = 0;
        Flush();
        cursor_.insertBlock();
    }

    void Flush() {
        if (pending_.isEmpty()) return;
        QTextCharFormat format;
        format.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state_.italic);
        format.setFontUnderline(state_.underline);
        if (state_.halfPoints > 0) format.setFontPointSize(state_.halfPoints / 2.0);
        const auto index = static_cast<std::size_t>(state_.colour);
        if (index < colours_.size() && colours_[index].isValid())
            format.setForeground(colours_[index]);
        cursor_.insertText(pending_, format);
        pending_.clear();
    }

    // A byte of the text, read in the code page the files are written in.
    static QChar Character(char byte) {
        if (static_cast<unsigned char>(byte) < 0x80) return QChar(QLatin1Char(byte));
        return FromAnsi(QByteArray(1, byte)).at(0);
    }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    static long Clamp(long value, long low, long high) { return std::clamp(value, low, high); }

    const QByteArray& rtf_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    GroupState state_;
    std::vector<GroupState> saved_;
    int deepGroups_ = 0;
    int pendingFallback_ = 0;
    QString pending_;
    std::vector<QColor> colours_; // index 0, the automatic colour, until a table is read
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool hasColour_ = false;
};

} // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument& document) {
    document.clear();
    Reader(rtf, document).Read();
}

} // namespace vb
