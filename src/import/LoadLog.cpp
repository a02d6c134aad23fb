#include "LoadLogStore.h"

#include <algorithm>

namespace listing {

namespace {

void AppendLength(QByteArray& bytes, qsizetype length) {
    auto value = static_cast<quint64>(length);
    while (value >= 0x80) {
        bytes.append(static_cast<char>(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    bytes.append(static_cast<char>(value));
}

qsizetype ReadLength(const QByteArray& bytes, qsizetype& at) {
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<quint64>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
        shift += 7;
    }
    return static_cast<qsizetype>(value);
}

QString Listed(const QString& text, bool last) {
    return last ? text : text + QLatin1Char(',');
}

} // namespace

LoadLog::LoadLog() : impl_(std::make_unique<Impl>()) {}
LoadLog::~LoadLog() = default;

qsizetype LoadLog::LineCount() const {
    return impl_->LineCount();
}

QString LoadLog::Line(qsizetype index) const {
    return impl_->Line(index);
}

void LoadLog::Clear() {
    impl_->Clear();
}

qsizetype LoadLog::MemoryBytes() const {
    return impl_->MemoryBytes();
}

void LoadLog::Impl::StartBlock(std::shared_ptr<const LoadPlan> plan) {
    Block block;
    block.plan = std::move(plan);
    block.firstLine = lineCount;
    blocks.push_back(std::move(block));
    loading = true;
    cachedBlock = nullptr;
}

void LoadLog::Impl::AddRow(const QStringList& cells, bool written) {
    Block& block = blocks.back();
    block.rowStarts.push_back(block.cells.size());
    block.written.push_back(written);
    for (const QString& cell : cells) {
        // Most cells are ASCII: their UTF-8 is their characters, copied straight in.
        const bool ascii =
            std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            const QByteArray utf8 = cell.toUtf8();
            AppendLength(block.cells, utf8.size());
            block.cells.append(utf8);
            continue;
        }
        AppendLength(block.cells, cell.size());
        const qsizetype at = block.cells.size();
        block.cells.resize(at + cell.size());
        char* out = block.cells.data() + at;
        for (const QChar c : cell)
            *out++ = static_cast<char>(c.unicode());
    }
    lineCount += block.plan->LinesPerRow();
}

void LoadLog::Impl::MarkBlockNotWritten() {
    if (blocks.empty()) return;
    std::fill(blocks.back().written.begin(), blocks.back().written.end(), false);
}

void LoadLog::Impl::Clear() {
    std::vector<Block> running;
    if (loading && !blocks.empty()) {
        Block rest;
        rest.plan = blocks.back().plan;
        rest.firstRow = blocks.back().firstRow + static_cast<int>(blocks.back().Rows());
        running.push_back(std::move(rest));
    }
    blocks = std::move(running);
    lineCount = 0;
    cachedBlock = nullptr;
}

qsizetype LoadLog::Impl::MemoryBytes() const {
    qsizetype bytes = sizeof(*this);
    for (const Block& block : blocks)
        bytes += sizeof(Block) + block.cells.capacity() +
                 static_cast<qsizetype>(block.rowStarts.capacity() * sizeof(qsizetype) +
                                        block.written.capacity() / 8);
    return bytes;
}

QStringList LoadLog::Impl::CellsOf(const Block& block, qsizetype row) const {
    QStringList cells;
    qsizetype at = block.rowStarts[static_cast<size_t>(row)];
    for (qsizetype i = 0; i < block.plan->entries.size(); ++i) {
        const qsizetype length = ReadLength(block.cells, at);
        cells << QString::fromUtf8(block.cells.constData() + at, length);
        at += length;
    }
    return cells;
}

QString LoadLog::Impl::Line(qsizetype index) const {
    if (index < 0 || index >= lineCount) return {};
    // The last block that starts at or before the line (an empty block starts
    // where the next one does, and the next one is found).
    const auto after =
        std::upper_bound(blocks.begin(), blocks.end(), index,
                         [](qsizetype line, const Block& block) { return line < block.firstLine; });
    const Block& block = *std::prev(after);
    const LoadPlan& plan = *block.plan;
    const qsizetype perRow = plan.LinesPerRow();
    const qsizetype row = (index - block.firstLine) / perRow;
    qsizetype line = (index - block.firstLine) % perRow;

    if (line == 1) return QStringLiteral("Row  %1").arg(block.firstRow + row);
    if (line < 3) return {};
    if (cachedBlock != &block || cachedRow != row) {
        cachedCells = CellsOf(block, row);
        cachedValues = RowValues(plan, cachedCells);
        cachedBlock = &block;
        cachedRow = row;
    }
    const qsizetype entries = plan.entries.size();
    const qsizetype columns = plan.columns.size();
    line -= 3;
    if (line < entries)
        return plan.entries[line].field + QStringLiteral(" loaded with ") + cachedCells[line];
    line -= entries;
    switch (line) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("INSERT INTO COMPS");
    case 2:
        return QStringLiteral("(");
    }
    line -= 3;
    if (line < columns) return Listed(plan.columns[line].field, line == columns - 1);
    line -= columns;
    switch (line) {
    case 0:
        return QStringLiteral(") ");
    case 1:
        return QStringLiteral("VALUES");
    case 2:
        return QStringLiteral("(");
    }
    line -= 3;
    if (line < columns) {
        const QString& value = cachedValues[line];
        const bool bare = plan.columns[line].type == FieldType::Number;
        return Listed(bare ? value : QLatin1Char('"') + value + QLatin1Char('"'),
                      line == columns - 1);
    }
    line -= columns;
    if (line == 0) return QStringLiteral(")");
    return block.written[static_cast<size_t>(row)] ? QStringLiteral("Record Written")
                                                   : QStringLiteral("Record NOT Written");
}

} // namespace listing
