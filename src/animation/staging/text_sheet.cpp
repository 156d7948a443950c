/*
 * Turns rows of text into a minimal workbook package and back, by string assembly and substring
 * search rather than an XML parser. Writing escapes each text into an inline cell of one sheet and
 * zips that sheet with the fixed parts that lead a spreadsheet program to it. Reading unpacks the
 * sheet and, if present, the shared string table, then narrows views step by step from row to cell
 * to text, undoing the escapes last. Those views point into the unpacked strings, which must stay
 * alive and unchanged while they are in use.
 */
#include "animation/staging/text_sheet.h"

#include <charconv>

#include "platform/io/zip.h"

namespace Kuvo3::TextSheet {
namespace {

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kPackageRelations = "http://schemas.openxmlformats.org/package/2006/relationships";
// Serves twice: as the namespace behind the "r:" prefix in the workbook part, and as the stem of
// the relationship types, to which "/officeDocument" or "/worksheet" is added.
constexpr std::string_view kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Works in one pass over the input, so the "&" of an entity it has just added is not escaped
// again. Bytes are compared as unsigned, which lets the bytes of multi-byte UTF-8 characters, 0x80
// and up, pass through.
std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default:
                // The format has no way to write the other control characters; they would make the file unreadable.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
                escaped += c;
        }
    }
    return escaped;
}

// Appends one code point as one to four bytes: the lead byte carries the length and the top bits,
// each later byte six more bits. For example 0x4E2D becomes E4 B8 AD. A code of 0x110000 or more
// appends nothing.
void AppendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes in a single pass, so "&amp;lt;" yields the text "&lt;" and not "<".
std::string Unescape(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            plain += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        bool known = false;
        if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            // The "x" has to be cut off as well, since from_chars takes bare digits and no base
            // prefix: "#x4E" leaves "4E", which is 78, the letter N.
            const std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t code = 0;
            const auto [at, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The digits must be used up to the last one; "&#12z;" is therefore kept as literal
            // text.
            known = fault == std::errc() && at == digits.data() + digits.size() && !digits.empty();
            if (known) AppendUtf8(plain, code);
        } else if (const auto named = std::ranges::find(kNamed, name, &std::pair<std::string_view, char>::first);
                   named != std::end(kNamed)) {
            known = true;
            plain += named->second;
        }
        // A lone "&" is kept as it stands.
        if (known) {
            // Stops on the ";", which the loop's own increment then steps over.
            i = end;
        } else {
            // Leaves the position alone, so what follows the "&" is read as ordinary text: "a &
            // b;" comes back unchanged.
            plain += '&';
        }
    }
    return plain;
}

/// Spreadsheet columns: A to Z, then AA and on.
std::string ColumnName(size_t index) {
    std::string name;
    // Letters come out last first, in a base 26 without a zero, hence the n - 1. Index 26 gives n
    // = 27: 26 % 26 is "A", then n = 1 gives another "A", so "AA"; index 701 gives "ZZ".
    for (size_t n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

/// Each element of that name in `xml`, from its opening tag to its closing one, or to the end of an empty tag.
std::vector<std::string_view> Elements(std::string_view xml, std::string_view name) {
    std::vector<std::string_view> found;
    const std::string open = "<" + std::string(name), close = "</" + std::string(name) + ">";
    for (size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const size_t after = at + open.size();
        // The name must end here, or a search for "c" would also stop at "<cols" and one for "row"
        // at "<rowBreaks".
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) continue;
        const size_t tagEnd = xml.find('>', after);
        if (tagEnd == std::string_view::npos) break;
        if (xml[tagEnd - 1] == '/') {
            found.push_back(xml.substr(at, tagEnd + 1 - at));
            continue;
        }
        const size_t end = xml.find(close, tagEnd);
        // An element that is never closed ends the search; those found before it are still
        // returned.
        if (end == std::string_view::npos) break;
        found.push_back(xml.substr(at, end + close.size() - at));
    }
    return found;
}

/// What an element holds between its tags; empty for an empty tag.
std::string_view Inner(std::string_view element) {
    const size_t open = element.find('>');
    // The last closing tag is the element's own, so nested elements stay whole inside the result.
    // An empty tag has none and gives an empty view.
    const size_t close = element.rfind("</");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    return element.substr(open + 1, close - open - 1);
}

std::string_view Attribute(std::string_view element, std::string_view name) {
    const std::string_view tag = element.substr(0, element.find('>'));
    // The leading space keeps a search for "t" from matching the end of a longer name, such as
    // "ht".
    const std::string key = " " + std::string(name) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const size_t begin = at + key.size(), end = tag.find('"', begin);
    return end == std::string_view::npos ? std::string_view() : tag.substr(begin, end - begin);
}

/// The text of a string item: its own text, or its runs' texts together.
std::string ItemText(std::string_view item) {
    std::string text;
    // Finds the texts at any depth, so runs holding "ab" and "cd" give "abcd".
    for (const std::string_view part : Elements(item, "t")) text += Unescape(Inner(part));
    return text;
}

}  // namespace

platform::Bytes Write(const Rows& rows) {
    std::string sheet = fmt::format(R"({}<worksheet xmlns="{}"><sheetData>)", kDeclaration, kMain);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Spreadsheet rows count from 1. A row without cells is still written, which keeps the
        // later rows in place when the table is read back.
        sheet += fmt::format(R"(<row r="{}">)", r + 1);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // The reference joins column and row, such as "B1" for the second cell of the first
            // row. Without xml:space, a spreadsheet program may trim blanks at either end of the
            // text.
            sheet += fmt::format(R"(<c r="{}{}" t="inlineStr"><is><t xml:space="preserve">{}</t></is></c>)",
                                 ColumnName(c), r + 1, Escape(rows[r][c]));
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    platform::ZipWriter zip;
    zip.AddFile("[Content_Types].xml",
                fmt::format(R"({}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.)"
                            R"(relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>)"
                            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-)"
                            R"(officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/)"
                            R"(sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.)"
                            R"(worksheet+xml"/></Types>)",
                            kDeclaration));
    zip.AddFile("_rels/.rels", fmt::format(R"({}<Relationships xmlns="{}"><Relationship Id="rId1" Type="{}/)"
                                           R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)",
                                           kDeclaration, kPackageRelations, kRelations));
    zip.AddFile("xl/workbook.xml", fmt::format(R"({}<workbook xmlns="{}" xmlns:r="{}"><sheets>)"
                                               R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)",
                                               kDeclaration, kMain, kRelations));
    // Resolves the "rId1" that the workbook part gives its sheet; the two ids and the target path
    // must change together.
    zip.AddFile("xl/_rels/workbook.xml.rels",
                fmt::format(R"({}<Relationships xmlns="{}"><Relationship Id="rId1" Type="{}/worksheet" )"
                            R"(Target="worksheets/sheet1.xml"/></Relationships>)",
                            kDeclaration, kPackageRelations, kRelations));
    zip.AddFile("xl/worksheets/sheet1.xml", sheet);
    return zip.Finish();
}

std::optional<Rows> Read(platform::ByteView file) {
    std::string sheet, shared;
    try {
        const platform::ZipReader zip(platform::Bytes(file.begin(), file.end()), "a pose table");
        // Its sheets are read into memory whole, so a table that states far more than it packs is no table.
        zip.CheckReading();
        // The sheet is looked up by this fixed name, the same one that Write uses, and not through
        // the workbook's relationships.
        const platform::ZipEntry* entry = zip.Find("xl/worksheets/sheet1.xml");
        if (!entry) return std::nullopt;
        const platform::Bytes sheetBytes = zip.Read(*entry);
        sheet.assign(sheetBytes.begin(), sheetBytes.end());
        // The table is optional: a workbook with inline texts alone, as Write makes, has none.
        if (const platform::ZipEntry* strings = zip.Find("xl/sharedStrings.xml")) {
            const platform::Bytes sharedBytes = zip.Read(*strings);
            shared.assign(sharedBytes.begin(), sharedBytes.end());
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }

    std::vector<std::string> sharedTexts;
    // An empty item takes a place too, because cells refer to these texts by position.
    for (const std::string_view item : Elements(shared, "si")) sharedTexts.push_back(ItemText(item));
    Rows rows;
    for (const std::string_view row : Elements(sheet, "row")) {
        // Added before its cells are looked at, so a row without texts still counts as a row.
        std::vector<std::string>& cells = rows.emplace_back();
        for (const std::string_view cell : Elements(Inner(row), "c")) {
            const std::string_view type = Attribute(cell, "t");
            if (type == "inlineStr") {
                for (const std::string_view item : Elements(Inner(cell), "is")) cells.push_back(ItemText(item));
                continue;
            }
            const std::vector<std::string_view> values = Elements(Inner(cell), "v");
            if (values.empty()) continue;
            const std::string value = Unescape(Inner(values.front()));
            if (type == "str") {
                cells.push_back(value);
            } else if (type == "s") {
                // The value is a zero-based position: "2" takes the third shared text. One that is
                // no number or lies past the table adds no cell.
                size_t index = 0;
                const auto [at, fault] = std::from_chars(value.data(), value.data() + value.size(), index);
                if (fault == std::errc() && index < sharedTexts.size()) cells.push_back(sharedTexts[index]);
            }
        }
    }
    return rows;
}

}  // namespace Kuvo3::TextSheet
