/*
 * Makes up property listings from a fixed pseudo-random sequence and writes them as delimited text
 * or as XML. Each writer starts a fresh Numbers and calls Listing for rows 0, 1, 2 and so on,
 * which is why both formats carry the same listings. Listing returns plain values; Quoted or
 * Escaped adds what the format needs only at the moment of writing. A file that cannot be opened
 * ends the process, so the writers have no error to return.
 */
#include "ListingExport.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cstdint>

namespace tarnwick::bench {

namespace {

// Position is the link to the data: Names[8] heads f[8] in Listing, so a column moved here must
// move there too.
constexpr std::array<const char*, ExportColumns> Names = {"MLS Number",    "Status",
                                                          "Address",       "City",
                                                          "State",         "Zip",
                                                          "County",        "Subdivision",
                                                          "List Price",    "Original List Price",
                                                          "Sale Price",    "List Date",
                                                          "Contract Date", "Sale Date",
                                                          "Cancel Date",   "Days On Market",
                                                          "Bedrooms",      "Baths",
                                                          "Square Feet",   "Lot Size",
                                                          "Year Built",    "Style",
                                                          "Remarks",       "Listing Office"};

constexpr std::array<const char*, 8> Streets = {"Oak St",  "Elm Ave",     "Maple Dr", "Cedar Ln",
                                                "Pine Ct", "Walnut Blvd", "Birch Rd", "Main St"};
constexpr std::array<const char*, 6> Cities = {"Springfield", "Cedar Rapids", "Fort Collins",
                                               "Lake City",   "Oakdale",      "Riverton"};
// Listing compares with Sold, Pending and Withdrawn by spelling to decide which dates and prices a
// row has, so a renamed status must change there as well.
constexpr std::array<const char*, 5> Statuses = {"Sold", "Active", "Pending", "Expired",
                                                 "Withdrawn"};
constexpr std::array<const char*, 4> Styles = {"Ranch", "2 Story", "Split Level", "Cape Cod"};
constexpr std::array<const char*, 4> Offices = {"Smith & Jones Realty", "Prairie Homes",
                                                "Keller Brothers", "Front Door Realty, Inc."};
// The texts bring commas, quotes, a line break and an empty value, so that each condition in
// Quoted is met.
constexpr std::array<const char*, 5> Remarks = {
    "Charming ranch with 12\" wide crown molding, updated kitchen and a fenced yard.",
    "Sold \"as is\". Roof 2019, furnace 2021; seller to leave the 65\" TV.",
    "Open floor plan, vaulted ceilings, 3-car garage, close to schools, parks and shopping.",
    "Motivated seller.\r\nShowings after 5 pm; call the office first.", ""};

// A small generator of its own, so that every run writes the same file.
struct Numbers {
    // Must not be zero: the shifts and XORs below would then yield zero forever.
    uint64_t state = 0x2545F4914F6CDD1DULL;
    // Gives 0 to below - 1; below must not be zero, as it is the divisor. Each call moves the
    // state on, so one draw more or less in Listing shifts the values of everything after it.
    uint32_t Next(uint32_t below) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state % below);
    }
};

QByteArray Thousands(uint32_t value) {
    QByteArray digits = QByteArray::number(value);
    // Works from the right so that a comma put in does not move the positions still to come:
    // 1234567 gets one at 4, then at 1, giving 1,234,567. Three digits or fewer start at 0 or
    // below and stay as they are.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    return digits;
}

// Days stop at 28 so that the date exists in every month, February included.
QByteArray Date(Numbers& numbers, int year) {
    return QByteArray::number(1 + numbers.Next(12)) + '/' +
           QByteArray::number(1 + numbers.Next(28)) + '/' + QByteArray::number(year);
}

// One listing's 24 fields, unquoted.
std::array<QByteArray, ExportColumns> Listing(Numbers& numbers, int row) {
    // Fields not assigned below stay empty, and the writers turn them into nothing between two
    // commas or into an empty element.
    std::array<QByteArray, ExportColumns> f;
    const char* status = Statuses[numbers.Next(Statuses.size())];
    const bool sold = qstrcmp(status, "Sold") == 0;
    // Gives 89,900 to 688,900 in steps of 1,000. The sale price takes off at most 14,000, so that
    // unsigned subtraction cannot wrap.
    const uint32_t price = 90'000 + numbers.Next(600) * 1'000 - 100;
    // All dates of one listing fall in this year, 2019 to 2024, with month and day drawn
    // separately for each.
    const int year = 2019 + static_cast<int>(numbers.Next(6));
    f[0] = "A" + QByteArray::number(4'000'000 + row);
    f[1] = status;
    f[2] =
        QByteArray::number(100 + numbers.Next(9'900)) + ' ' + Streets[numbers.Next(Streets.size())];
    if (numbers.Next(3) == 0) f[2] += ", Unit " + QByteArray::number(1 + numbers.Next(40));
    f[3] = Cities[numbers.Next(Cities.size())];
    f[4] = numbers.Next(2) ? "IL" : "CO";
    f[5] = QByteArray::number(60'000 + numbers.Next(20'000));
    f[6] = numbers.Next(2) ? "Sangamon" : "Larimer";
    if (numbers.Next(4) != 0)
        f[7] = "Meadow Ridge Phase " + QByteArray::number(1 + numbers.Next(4));
    f[8] = "$" + Thousands(price);
    f[9] = "$" + Thousands(price + numbers.Next(20) * 1'000);
    if (sold) f[10] = "$" + Thousands(price - numbers.Next(15) * 1'000);
    f[11] = Date(numbers, year);
    if (sold || qstrcmp(status, "Pending") == 0) f[12] = Date(numbers, year);
    if (sold) f[13] = Date(numbers, year);
    if (qstrcmp(status, "Withdrawn") == 0) f[14] = Date(numbers, year);
    f[15] = QByteArray::number(numbers.Next(240));
    f[16] = QByteArray::number(1 + numbers.Next(6));
    f[17] = QByteArray::number(1 + numbers.Next(4)) + (numbers.Next(2) ? ".5" : "");
    f[18] = Thousands(700 + numbers.Next(3'500));
    f[19] = "0." + QByteArray::number(10 + numbers.Next(90));
    f[20] = QByteArray::number(1900 + numbers.Next(124));
    f[21] = Styles[numbers.Next(Styles.size())];
    f[22] = Remarks[numbers.Next(Remarks.size())];
    f[23] = Offices[numbers.Next(Offices.size())];
    return f;
}

// A quote inside is doubled and the whole field wrapped, so 12" wide becomes 12"" wide between
// outer quotes. Without the wrapping, a comma or line break in a value would split the record.
QByteArray Quoted(const QByteArray& field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n')) return field;
    QByteArray doubled = field;
    doubled.replace("\"", "\"\"");
    return '"' + doubled + '"';
}

QByteArray Escaped(QByteArray text) {
    // The ampersand goes first; in the other order, the one that the less-than entity brings in
    // would be escaped again.
    return text.replace("&", "&amp;").replace("<", "&lt;");
}

QByteArray ElementName(int column) {
    return QByteArray(Names[column]).replace(" ", "");
}

void Open(QFile& file) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

} // namespace

void WriteDelimitedExport(const QString& host, int rows) {
    QFile file(host);
    Open(file);
    QByteArray line;
    for (int column = 0; column < ExportColumns; ++column)
        line += (column ? "," : "") + QByteArray(Names[column]);
    file.write(line + "\r\n");
    Numbers numbers;
    for (int row = 0; row < rows; ++row) {
        const auto fields = Listing(numbers, row);
        line.clear();
        for (int column = 0; column < ExportColumns; ++column)
            line += (column ? "," : "") + Quoted(fields[column]);
        file.write(line + "\r\n");
    }
}

void WriteXmlExport(const QString& host, int rows) {
    QFile file(host);
    Open(file);
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Listings>\r\n");
    Numbers numbers;
    QByteArray record;
    for (int row = 0; row < rows; ++row) {
        const auto fields = Listing(numbers, row);
        record = "  <Listing>\r\n";
        for (int column = 0; column < ExportColumns; ++column) {
            const QByteArray name = ElementName(column);
            record += fields[column].isEmpty()
                          ? "    <" + name + "/>\r\n"
                          : "    <" + name + '>' + Escaped(fields[column]) + "</" + name + ">\r\n";
        }
        file.write(record + "  </Listing>\r\n");
    }
    file.write("</Listings>\r\n");
}

} // namespace tarnwick::bench
