/*
 * Parses JSON in one recursive pass into a flat array of nodes, with all keys and texts unescaped
 * into one shared string, then reads typed, range-checked values back out. The parser throws
 * DataError at the first violation, so a document whose constructor returns is complete. A
 * JsonValue is only a document pointer, a node index and an optional renamed path; its readers hop
 * from sibling to sibling through each node's end. All of these refer into the document, which
 * must therefore outlive the values read from it.
 */
#include "engine/core/json_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kQuoteLimit = 60;
// Deeper than any data file is written; a limit keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

// One line however long or strange the value is.
std::string Shown(const json& value) {
    // The replace handler substitutes bytes that are not UTF-8, where dump would otherwise throw.
    // Quoted passes in whatever bytes it is given, so building an error message must not fail on
    // them.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= kQuoteLimit) return text;
    // If byte 60 is the second byte of a two-byte character, the cut moves back to 59 and the
    // whole character is left out.
    std::size_t cut = kQuoteLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "…";
}

// " from MIN to MAX", or nothing when the bounds are those of the type `Limits` itself.
template <class Limits, class T>
std::string RangeText(T min, T max, const std::string& minText, const std::string& maxText) {
    // Float passes double bounds with float as `Limits`. A float converts to double exactly, so
    // its default bounds compare equal here and the message names no range.
    if (min == T{std::numeric_limits<Limits>::lowest()} && max == T{std::numeric_limits<Limits>::max()}) return "";
    return " from " + minText + " to " + maxText;
}

bool IsHexColour(std::string_view text, bool alphaAllowed) {
    const bool sized = text.size() == 7 || (alphaAllowed && text.size() == 9);
    // The length is tested first, so the first character and the range after it exist when they
    // are read.
    return sized && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// HexDigit answers -1 for other characters, so callers check the text with IsHexColour first. "A0"
// gives 10 * 16 + 0 = 160.
std::uint8_t HexByte(std::string_view text, std::size_t at) {
    return static_cast<std::uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
}

}  // namespace

std::string Quoted(std::string_view text) { return Shown(json(std::string(text))); }

// The stream's default precision keeps six significant digits: 0.5 stays 0.5, while 1234567
// becomes 1.23457e+06.
std::string NumberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// ---- parsing

// Strict JSON (RFC 8259), texts checked to be UTF-8; a duplicate member name's last value counts.
class JsonDocument::Parser {
public:
    Parser(JsonDocument& document, std::string_view text) : doc_(document), text_(text) {}

    void Whole() {
        // These sizes are estimates, not limits: `[1,2,3]` has 7 bytes, reserves one node and
        // makes four. The array can move while parsing, so the parser keeps node indices, not
        // references.
        doc_.nodes_.reserve(text_.size() / 8 + 1);
        doc_.texts_.reserve(text_.size() / 2);
        SkipSpace();
        // The root becomes node 0, which JsonDocument::root relies on, and it names itself as its
        // parent. Path stops before following that link.
        Value(0, 0);
        SkipSpace();
        if (at_ != text_.size()) Refuse("more after the end of the value");
    }

private:
    [[noreturn]] void Refuse(const std::string& what) const {
        const std::string_view before = text_.substr(0, std::min(at_, text_.size()));
        const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = at_ - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        throw DataError(doc_.file_ + ": not valid JSON: line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + what);
    }

    bool AtEnd() const { return at_ >= text_.size(); }
    // A zero byte inside the text gives the same answer as the end, so code that words an error
    // asks AtEnd to tell them apart.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    void SkipSpace() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) ++at_;
    }

    void Expect(char c, const char* what) {
        if (Peek() != c) Refuse(AtEnd() ? std::string("the text ends where ") + what + " was expected"
                                        : std::string("expected ") + what);
        ++at_;
    }

    std::uint32_t Add(Kind kind, std::uint32_t parent) {
        // Node indices and `end`, which may be one past the last node, must both fit in 32 bits.
        if (doc_.nodes_.size() >= std::numeric_limits<std::uint32_t>::max()) Refuse("too many values");
        Node node;
        node.kind = kind;
        node.parent = parent;
        doc_.nodes_.push_back(node);
        return static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
    }

    // One value and everything inside it; returns its index.
    std::uint32_t Value(std::uint32_t parent, int depth) {
        // The root has depth 0 and each list or object adds one, so a value inside 256 containers
        // is still accepted.
        if (depth > kMaxDepth) Refuse("nested more than " + std::to_string(kMaxDepth) + " deep");
        std::uint32_t index = 0;
        switch (Peek()) {
            case '{': index = Object(parent, depth); break;
            case '[': index = List(parent, depth); break;
            case '"': {
                index = Add(Kind::Text, parent);
                const Span text = String();
                doc_.nodes_[index].text = text;
                break;
            }
            case 't': index = Word("true", Kind::True, parent); break;
            case 'f': index = Word("false", Kind::False, parent); break;
            case 'n': index = Word("null", Kind::Null, parent); break;
            default:
                if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                    index = Number(parent);
                    break;
                }
                Refuse(AtEnd() ? "the text ends where a value was expected" : "expected a value");
        }
        // Everything added since this node lies inside it, so the current size is where its next
        // sibling would start. In `[1,2]` the list is node 0 with end 3, and the first number is
        // node 1 with end 2.
        doc_.nodes_[index].end = static_cast<std::uint32_t>(doc_.nodes_.size());
        return index;
    }

    std::uint32_t Word(std::string_view word, Kind kind, std::uint32_t parent) {
        // The character after the word is left to the caller: in `[truex]` Another refuses the x,
        // and at top level Whole does.
        if (text_.substr(at_, word.size()) != word) Refuse("expected a value");
        at_ += word.size();
        return Add(kind, parent);
    }

    std::uint32_t Object(std::uint32_t parent, int depth) {
        const std::uint32_t index = Add(Kind::Object, parent);
        ++at_;
        SkipSpace();
        std::uint32_t count = 0;
        if (Peek() == '}') {
            ++at_;
            return index;
        }
        while (true) {
            // A comma leads back here, so the trailing one in `{"a":1,}` is refused at the brace.
            if (Peek() != '"') Refuse("expected a member name in quotes");
            const Span key = String();
            SkipSpace();
            Expect(':', "':' after a member name");
            SkipSpace();
            const std::uint32_t member = Value(index, depth + 1);
            // The key is stored only now because the member's node did not exist when its name was
            // read. Going through the index is needed, as adding the member's contents may have
            // moved the array.
            doc_.nodes_[member].key = key;
            doc_.nodes_[member].keyHash = KeyHash(doc_.TextAt(key));
            // Several names can share one of the 64 bits, so a set bit means only that a member
            // may be there, while a clear bit proves that none is.
            doc_.nodes_[index].memberMask |= MaskBit(doc_.nodes_[member].keyHash);
            ++count;
            if (!Another('}', "',' or '}'")) break;
        }
        doc_.nodes_[index].count = count;
        return index;
    }

    std::uint32_t List(std::uint32_t parent, int depth) {
        const std::uint32_t index = Add(Kind::List, parent);
        ++at_;
        SkipSpace();
        std::uint32_t count = 0;
        if (Peek() == ']') {
            ++at_;
            return index;
        }
        while (true) {
            // The returned index is not needed, since entries are found later through `end`. After
            // a trailing comma, as in `[1,]`, this call meets the bracket and refuses it.
            Value(index, depth + 1);
            ++count;
            if (!Another(']', "',' or ']'")) break;
        }
        doc_.nodes_[index].count = count;
        return index;
    }

    // After an item: true when a ',' brings another, false at the closing mark.
    bool Another(char close, const char* expected) {
        // On true the position is at the next item with the spaces skipped; on false it is just
        // past the closing mark.
        SkipSpace();
        if (Peek() == ',') {
            ++at_;
            SkipSpace();
            return true;
        }
        Expect(close, expected);
        return false;
    }

    std::size_t Digits() {
        const std::size_t start = at_;
        while (!AtEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ - start;
    }

    // Whole numbers stay exact while 64 bits hold them; others, and fractions, are doubles.
    std::uint32_t Number(std::uint32_t parent) {
        const std::size_t start = at_;
        const bool negative = Peek() == '-';
        if (negative) ++at_;
        const std::size_t integerStart = at_;
        const std::size_t integerDigits = Digits();
        if (integerDigits == 0) Refuse("expected a digit");
        // A single 0 passes, so 0 and 0.5 are accepted. For 012 the position moves back to the
        // digit after the zero, and the error names column 2 instead of the end of the number.
        if (integerDigits > 1 && text_[integerStart] == '0') {
            at_ = integerStart + 1;
            Refuse("a number must not start with 0");
        }
        bool whole = true;
        if (Peek() == '.') {
            ++at_;
            whole = false;
            if (Digits() == 0) Refuse("expected a digit after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            whole = false;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (Digits() == 0) Refuse("expected a digit in the exponent");
        }
        const std::string_view digits = text_.substr(integerStart, integerDigits);
        if (whole) {
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (char c : digits) {
                const auto digit = static_cast<std::uint64_t>(c - '0');
                // Tests before multiplying whether magnitude * 10 + digit would pass the 64-bit
                // maximum, 18446744073709551615. After 1844674407370955161 a 5 still fits and a 6
                // does not. Once `fits` is false it stays so, and the wrapped magnitude is not
                // used.
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) fits = false;
                magnitude = magnitude * 10 + digit;
            }
            constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
            // Even a small number such as 5 is stored as Unsigned, so readers of whole numbers
            // have to accept both kinds.
            if (fits && !negative) {
                const std::uint32_t index = Add(Kind::Unsigned, parent);
                doc_.nodes_[index].natural = magnitude;
                return index;
            }
            if (fits && magnitude <= kMostNegative) {
                const std::uint32_t index = Add(Kind::Signed, parent);
                // 2^63 has no positive counterpart in a signed 64-bit integer, so it cannot be
                // cast and then negated; the minimum is named directly. A -0 ends up here as a
                // plain 0.
                doc_.nodes_[index].whole = magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                                                      : -static_cast<std::int64_t>(magnitude);
                return index;
            }
        }
        // strtod needs a terminated string, which a view into the middle of the text is not. Whole
        // numbers too large for 64 bits also come this way and may lose their last digits.
        const std::string number(text_.substr(start, at_ - start));
        const double value = std::strtod(number.c_str(), nullptr);
        // A number such as 1e999 overflows to infinity. The position goes back to its first
        // character so that the error points at the number, not behind it.
        if (!std::isfinite(value)) {
            at_ = start;
            Refuse("the number " + number + " is beyond any double");
        }
        const std::uint32_t index = Add(Kind::Real, parent);
        doc_.nodes_[index].real = value;
        return index;
    }

    unsigned Hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            // At the end of the text Peek gives a zero byte, which is no hex digit, so a short
            // escape is refused without reading further.
            const int digit = HexDigit(Peek());
            if (digit < 0) Refuse("expected four hex digits after \\u");
            value = value * 16 + static_cast<unsigned>(digit);
            ++at_;
        }
        return value;
    }

    // The code must be no surrogate and at most 0x10FFFF, which Escape ensures. For 0xE9 the
    // two-byte case writes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
    void AppendUtf8(unsigned code) {
        std::string& out = doc_.texts_;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    void Escape() {
        ++at_;  // the backslash
        const char c = Peek();
        // Steps past the letter so that Hex4 starts on the digits. The default case steps back, so
        // the error points at the letter itself, or at the end if the text stops after the
        // backslash.
        ++at_;
        switch (c) {
            case '"': doc_.texts_ += '"'; return;
            case '\\': doc_.texts_ += '\\'; return;
            case '/': doc_.texts_ += '/'; return;
            case 'b': doc_.texts_ += '\b'; return;
            case 'f': doc_.texts_ += '\f'; return;
            case 'n': doc_.texts_ += '\n'; return;
            case 'r': doc_.texts_ += '\r'; return;
            case 't': doc_.texts_ += '\t'; return;
            case 'u': break;
            default: --at_; Refuse("an unknown escape in a text");
        }
        unsigned code = Hex4();
        // A low half is valid only after a high one, and the branch below consumes that pair
        // whole, so one met here stands alone.
        if (code >= 0xDC00 && code <= 0xDFFF) Refuse("a lone low surrogate in a text");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") Refuse("a high surrogate without its low one");
            at_ += 2;
            const unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) Refuse("a high surrogate without its low one");
            // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code);
    }

    // The bytes of one well-formed UTF-8 character from at_, or 0.
    std::size_t Utf8Length() const {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[at_ + i]); };
        const auto in = [&](std::size_t i, unsigned lo, unsigned hi) {
            return at_ + i < text_.size() && byte(i) >= lo && byte(i) <= hi;
        };
        // Reads without a bounds check: String calls this only with the position on a byte of 0x80
        // or more. The later bytes go through `in`, which checks the end first.
        const unsigned lead = byte(0);
        // Leads C0 and C1 are left out because they could only spell characters that fit in one
        // byte.
        if (lead >= 0xC2 && lead <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            // The second byte has a narrower range after two leads: from A0 after E0, which rules
            // out overlong forms, and up to 9F after ED, which rules out surrogates.
            const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
            return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            // After F0 the second byte starts at 90 to rule out overlong forms, and after F4 it
            // ends at 8F so that nothing passes 0x10FFFF.
            const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
            return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    Span String() {
        ++at_;  // the opening quote
        std::string& out = doc_.texts_;
        // An offset is kept instead of a pointer because the shared string may move as it grows.
        // The size is known only at the closing quote, since escapes make the result shorter than
        // the source.
        Span span{static_cast<std::uint32_t>(out.size()), 0};
        while (true) {
            const std::size_t runStart = at_;
            while (!AtEnd() && static_cast<unsigned char>(text_[at_]) >= 0x20 && text_[at_] != '"' &&
                   text_[at_] != '\\' && static_cast<unsigned char>(text_[at_]) < 0x80)
                ++at_;
            // Plain ASCII is copied as one run. The byte that stopped the run then decides: a
            // quote ends the text, a backslash starts an escape, a control byte is refused and
            // anything else must begin a UTF-8 character.
            out.append(text_.substr(runStart, at_ - runStart));
            if (AtEnd()) Refuse("a text without its closing quote");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') break;
            if (c == '\\') {
                Escape();
            } else if (c < 0x20) {
                Refuse("a control character in a text (write it as an escape)");
            } else {
                const std::size_t length = Utf8Length();
                if (length == 0) Refuse("a text that is not UTF-8");
                out.append(text_.substr(at_, length));
                at_ += length;
            }
        }
        ++at_;  // the closing quote
        // Tested at the end of each text, so the size that the next text takes as its 32-bit start
        // also fits.
        if (out.size() >= std::numeric_limits<std::uint32_t>::max()) Refuse("too much text");
        span.size = static_cast<std::uint32_t>(out.size() - span.at);
        return span;
    }

    JsonDocument& doc_;
    std::string_view text_;
    std::size_t at_ = 0;
};

// Length and end bytes: cheap to make, and they tell most names apart.
std::uint32_t JsonDocument::KeyHash(std::string_view key) {
    // An empty name has no first or last byte to read. "size" gives 0x47365, from length 4, 's'
    // and 'e'; "side" gives the same, so equal hashes still need the names compared.
    if (key.empty()) return 0;
    return static_cast<std::uint32_t>(key.size()) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(key.front())) << 8 |
           static_cast<unsigned char>(key.back());
}

// The file name is set before the parser runs because Refuse puts it at the head of its message.
// Keys and texts are copied, so `text` has to last only for this call.
JsonDocument::JsonDocument(std::string file, std::string_view text) : file_(std::move(file)) {
    Parser(*this, text).Whole();
}

namespace {

std::string FileText(const std::string& file) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // The handle is closed on every way out, the throws included, and the deleter is not run for a
    // null one. Binary mode leaves the line ends as they are in the file.
    const std::unique_ptr<std::FILE, Closer> in(std::fopen(file.c_str(), "rb"));
    if (!in) throw DataError(file + ": cannot be opened");
    std::string text;
    char block[16384];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in.get())) > 0;) text.append(block, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells a cut-off
    // read from a complete one.
    if (std::ferror(in.get())) throw DataError(file + ": cannot be read");
    return text;
}

}  // namespace

// The document can be neither copied nor moved, so it is built directly in the caller's object.
// Returning a named local instead would not compile.
JsonDocument JsonDocument::Read(const std::string& file) { return JsonDocument(file, FileText(file)); }

JsonDocument JsonDocument::Parse(std::string_view text, const std::string& file) { return JsonDocument(file, text); }

std::shared_ptr<const JsonDocument> JsonDocument::ReadShared(const std::string& file) {
    // The constructor is private and out of make_shared's reach, so the object is made with new
    // here inside the class.
    return std::shared_ptr<const JsonDocument>(new JsonDocument(file, FileText(file)));
}

// ---- reading

void JsonValue::Fail(const std::string& what) const {
    const std::string path = Path();
    throw DataError(document_->file_ + ": " + (path.empty() ? "top level" : path) + ": " + what);
}

void JsonValue::Expected(const std::string& what) const {
    using Kind = JsonDocument::Kind;
    // Rebuilds the value as an nlohmann object so that Shown can print it. The lambda receives
    // itself as `self` in order to recurse. The whole subtree is copied before the text is cut, a
    // cost paid only when an error is thrown.
    const auto asJson = [this](const auto& self, std::uint32_t at) -> json {
        const JsonDocument::Node& node = document_->nodes_[at];
        switch (node.kind) {
            case Kind::Null: return nullptr;
            case Kind::False: return false;
            case Kind::True: return true;
            case Kind::Signed: return node.whole;
            case Kind::Unsigned: return node.natural;
            case Kind::Real: return node.real;
            case Kind::Text: return std::string(document_->TextAt(node.text));
            case Kind::List: {
                json list = json::array();
                for (std::uint32_t i = at + 1; i < node.end; i = document_->nodes_[i].end) list.push_back(self(self, i));
                return list;
            }
            case Kind::Object: break;
        }
        // Assigning by name lets the last of a repeated name win, as in Find. Members print in
        // nlohmann's sorted order, not in the file's.
        json object = json::object();
        for (std::uint32_t i = at + 1; i < node.end; i = document_->nodes_[i].end)
            object[std::string(document_->TextAt(document_->nodes_[i].key))] = self(self, i);
        return object;
    };
    Fail("expected " + what + " (found " + Shown(asJson(asJson, node_)) + ")");
}

JsonValue JsonValue::WithPath(std::string path) const {
    // A deque keeps its elements in place when one is added at the end, so pointers held by
    // earlier values stay good. Each call adds an entry that lives as long as the document, and it
    // changes a const document, so calls on one document must not overlap between threads.
    return JsonValue(*document_, node_, &document_->renamed_.emplace_back(Renamed{node_, std::move(path)}));
}

// Read up from this value to the root, or to the value that WithPath renamed.
std::string JsonValue::Path() const {
    const auto& nodes = document_->nodes_;
    const std::uint32_t top = renamed_ ? renamed_->node : 0;
    std::vector<std::uint32_t> chain;
    // Gathers the nodes from the value upwards; they are then walked in reverse to write the path
    // from the top. The renamed node is this value or one of its ancestors, because At hands the
    // name only to nodes inside it.
    for (std::uint32_t at = node_; at != top; at = nodes[at].parent) chain.push_back(at);
    std::string path = renamed_ ? renamed_->path : "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonDocument::Node& parent = nodes[nodes[*it].parent];
        if (parent.kind == JsonDocument::Kind::Object) {
            const std::string_view key = document_->TextAt(nodes[*it].key);
            path = path.empty() ? std::string(key) : path + "." + std::string(key);
            continue;
        }
        std::size_t index = 0;
        // Nodes do not store their position in a list, so it is counted by hopping over the
        // earlier siblings. In `{"a":[5,{"b":1}]}` the 1 is reached as a, then a[1], then a[1].b.
        for (std::uint32_t i = nodes[*it].parent + 1; i != *it; i = nodes[i].end) ++index;
        path += "[" + std::to_string(index) + "]";
    }
    return path;
}

void JsonValue::RequireObject() const {
    if (document_->nodes_[node_].kind != JsonDocument::Kind::Object) Expected("an object");
}

JsonValue JsonValue::operator[](std::string_view key) const {
    std::optional<JsonValue> member = Find(key);
    // A missing member has no node, so its path is put together from this object's path and the
    // key; Fail would name only the object.
    if (!member) {
        const std::string path = Path();
        const std::string memberPath = path.empty() ? std::string(key) : path + "." + std::string(key);
        throw DataError(document_->file_ + ": " + (memberPath.empty() ? "top level" : memberPath) + ": missing");
    }
    return *std::move(member);
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
    RequireObject();
    const auto& nodes = document_->nodes_;
    const std::uint32_t hash = JsonDocument::KeyHash(key);
    // A clear bit ends the search without visiting a member.
    if (!(nodes[node_].memberMask & JsonDocument::MaskBit(hash))) return std::nullopt;
    std::optional<std::uint32_t> found;
    for (std::uint32_t i = node_ + 1; i < nodes[node_].end; i = nodes[i].end)
        if (nodes[i].keyHash == hash && document_->TextAt(nodes[i].key) == key) found = i;  // the last of a repeated name counts
    if (!found) return std::nullopt;
    return At(*found);
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::Members() const {
    RequireObject();
    const auto& nodes = document_->nodes_;
    std::vector<std::pair<std::string, JsonValue>> members;
    members.reserve(nodes[node_].count);
    // Hopping by `end` skips whatever is nested inside a member, so only direct members are
    // listed.
    for (std::uint32_t i = node_ + 1; i < nodes[node_].end; i = nodes[i].end)
        members.emplace_back(document_->TextAt(nodes[i].key), At(i));
    return members;
}

std::vector<JsonValue> JsonValue::Items(std::size_t minCount, std::size_t maxCount) const {
    const JsonDocument::Node& list = document_->nodes_[node_];
    if (list.kind != JsonDocument::Kind::List) Expected("a list");
    const std::size_t count = list.count;
    if (count < minCount || count > maxCount) {
        // The wording follows the bounds: Items(2, 2) on three entries says "expected 2 entries
        // (found 3)", an open maximum says "at least 2", and anything else gives both bounds.
        const std::string wanted = minCount == maxCount ? std::to_string(minCount)
                                   : maxCount == std::numeric_limits<std::size_t>::max()
                                       ? "at least " + std::to_string(minCount)
                                       : std::to_string(minCount) + " to " + std::to_string(maxCount);
        Fail("expected " + wanted + " entries (found " + std::to_string(count) + ")");
    }
    std::vector<JsonValue> items;
    items.reserve(count);
    for (std::uint32_t i = node_ + 1; i < list.end; i = document_->nodes_[i].end) items.push_back(At(i));
    return items;
}

int JsonValue::Int(int min, int max) const {
    const JsonDocument::Node& node = document_->nodes_[node_];
    // Unsigned values above any int would wrap when read as signed.
    const bool fits = node.kind == JsonDocument::Kind::Signed ||
                      (node.kind == JsonDocument::Kind::Unsigned &&
                       node.natural <= std::uint64_t{std::numeric_limits<int>::max()});
    // The 0 only fills the place of a value that does not fit; `fits` is tested before the range,
    // so it is not returned. Values written 3.0 or 3e0 are stored as Real and are refused here.
    const long long value = !fits                                        ? 0
                            : node.kind == JsonDocument::Kind::Signed ? node.whole
                                                                       : static_cast<long long>(node.natural);
    if (!fits || value < min || value > max)
        Expected("a whole number" + RangeText<int>(min, max, std::to_string(min), std::to_string(max)));
    return static_cast<int>(value);
}

float JsonValue::Float(double min, double max) const {
    const JsonDocument::Node& node = document_->nodes_[node_];
    using Kind = JsonDocument::Kind;
    const bool number = node.kind == Kind::Signed || node.kind == Kind::Unsigned || node.kind == Kind::Real;
    const double value = node.kind == Kind::Signed     ? static_cast<double>(node.whole)
                         : node.kind == Kind::Unsigned ? static_cast<double>(node.natural)
                         : node.kind == Kind::Real     ? node.real
                                                       : 0;
    // Written as "not inside" so that a NaN bound, which makes its comparison false, refuses the
    // value instead of letting it through.
    if (!number || !(value >= min && value <= max))
        Expected("a number" + RangeText<float>(min, max, NumberText(min), NumberText(max)));
    // The range was tested on the double, and the cast then rounds to the nearest precision a
    // float has. Bounds must lie within float's own range for the cast to be defined.
    return static_cast<float>(value);
}

bool JsonValue::Bool() const {
    const JsonDocument::Kind kind = document_->nodes_[node_].kind;
    if (kind != JsonDocument::Kind::True && kind != JsonDocument::Kind::False) Expected("true or false");
    return kind == JsonDocument::Kind::True;
}

// The view points into the document's shared text and is good only as long as the document; Text
// returns a copy for callers outside.
std::string_view JsonValue::TextView() const {
    const JsonDocument::Node& node = document_->nodes_[node_];
    if (node.kind != JsonDocument::Kind::Text) Expected("a text");
    return document_->TextAt(node.text);
}

std::string JsonValue::Text() const { return std::string(TextView()); }

HexColour JsonValue::Colour(bool alphaAllowed) const {
    const JsonDocument::Node& node = document_->nodes_[node_];
    // A value that is no text fails the next test too, so a number and a badly written colour get
    // the same error.
    const std::string_view text = node.kind == JsonDocument::Kind::Text ? document_->TextAt(node.text) : "";
    if (!IsHexColour(text, alphaAllowed))
        Expected(alphaAllowed ? "a colour \"#RRGGBB\" or \"#RRGGBBAA\"" : "a colour \"#RRGGBB\"");
    // Each pair starts after the '#', at 1, 3, 5 and 7. "#FF800040" gives 255, 128, 0 and 64, and
    // without the last pair the alpha is 255.
    return {HexByte(text, 1), HexByte(text, 3), HexByte(text, 5),
            text.size() == 9 ? HexByte(text, 7) : std::uint8_t{255}};
}

}  // namespace engine
