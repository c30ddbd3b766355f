// A small model of a terminal for the renderer's tests: it understands exactly
// the sequences the renderer may send (cursor moves, CR, LF, BS, SGR, erase display, cursor
// visibility and style, and on a terminal that is not UTF-8 the G0 switch between
// ASCII and DEC line drawing) and records every other control byte as a fault, so
// a test sees both what the screen would show and anything that should not be there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ModelPen {
  int fg = -1, bg = -1;  // SGR colour parameter (30-37, 90-97, 40-47) or 0x1000000|rgb
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const ModelPen&) const = default;
};

// What a terminal must show for a PC attribute, from the looks as documented and
// written out here, apart from the renderer's arithmetic. Colour: the foreground
// as SGR 30-37 and 90-97 and the background as 40-47, PC colours in ANSI order,
// or with true colour the VGA palette; bit 7 blinks. Monochrome (MDA): black on
// black shows nothing (a blank in the terminal's own colours), black on white is
// reverse, foreground 1 on black underlined, anything else normal; bit 3 makes
// it intense (not on reverse), bit 7 blinks.
inline bool ShowsNothing(std::uint8_t attr, bool mono) { return mono && (attr & 0x77) == 0x00; }

inline ModelPen ExpectedPen(std::uint8_t attr, bool mono, bool true_colour) {
  static constexpr int kForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  static constexpr int kBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  static constexpr int kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  ModelPen m;
  if (ShowsNothing(attr, mono)) return m;
  m.blink = (attr & 0x80) != 0;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (!mono) {
    m.fg = true_colour ? 0x1000000 | kVga[fg] : kForeground[fg];
    m.bg = true_colour ? 0x1000000 | kVga[bg] : kBackground[bg];
  } else if ((attr & 0x77) == 0x70) {
    m.reverse = true;
  } else {
    m.underline = (attr & 0x77) == 0x01;
    m.bold = (attr & 0x08) != 0;
  }
  return m;
}

struct ModelCell {
  std::string glyph = " ";
  ModelPen pen;
};

// How the modelled terminal reads bytes: UTF-8; ISO 8859-1 (one byte a character,
// 80h-9Fh are control codes); or seven-bit ASCII.
enum class ModelEncoding { Utf8, Latin1, Ascii };

// What DEC Special Graphics shows for 5Fh-7Eh (the VT100's chart): blank, diamond,
// checkerboard, HT FF CR LF symbols, degree, plus-minus, NL VT symbols, the
// corners, cross, scan lines, tees, vertical line, less-equal, greater-equal, pi,
// not-equal, pound, centred dot.
inline constexpr char32_t kDecGraphics[32] = {
    0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

inline std::string ModelUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

class TerminalModel {
 public:
  TerminalModel(int cols, int rows, ModelEncoding encoding = ModelEncoding::Utf8)
      : cols_(cols), rows_(rows), encoding_(encoding), cells_(static_cast<std::size_t>(cols * rows)) {}

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = Escape(bytes, i);
      } else if (b == '\r') {
        col_ = 0, wrap_ = false, ++i;
      } else if (b == '\n') {
        // Only the small-terminal notice sends one, after CR, from the top row.
        wrap_ = false, ++i;
        if (++row_ >= rows_) {
          Fault("scrolled");
          row_ = rows_ - 1;
        }
      } else if (b == '\b') {
        if (col_ > 0) --col_;
        wrap_ = false, ++i;
      } else if (b < 0x20 || b == 0x7F) {
        Fault("raw control byte " + std::to_string(b));
        ++i;
      } else if (encoding_ != ModelEncoding::Utf8) {
        if (b >= 0x80 && encoding_ == ModelEncoding::Ascii) Fault("byte beyond ASCII " + std::to_string(b));
        else if (b >= 0x80 && b < 0xA0) Fault("C1 control " + std::to_string(b));
        else if (line_drawing_ && b >= 0x5F && b < 0x7F) Put(ModelUtf8(kDecGraphics[b - 0x5F]));
        else Put(ModelUtf8(b));
        ++i;
      } else {
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        Put(std::string(bytes.substr(i, len)));
        i += len;
      }
    }
  }

  const ModelCell& At(int col, int row) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  int col() const { return col_; }
  int row() const { return row_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return style_; }
  const std::vector<std::string>& faults() const { return faults_; }
  const ModelPen& pen() const { return pen_; }
  bool line_drawing() const { return line_drawing_; }  // G0 is DEC Special Graphics
  int designations() const { return designations_; }   // G0 switches received
  void AllowRepeat() { rep_ = true; }                   // the terminal has REP

 private:
  void Fault(std::string what) { faults_.push_back(std::move(what)); }

  void Put(std::string glyph) {
    if (wrap_) {
      col_ = 0;
      wrap_ = false;
      if (++row_ >= rows_) {
        Fault("scrolled");
        row_ = rows_ - 1;
      }
    }
    ModelCell& c = cells_[static_cast<std::size_t>(row_ * cols_ + col_)];
    last_glyph_ = glyph;
    c.glyph = std::move(glyph);
    c.pen = pen_;
    if (col_ + 1 >= cols_) wrap_ = true;
    else ++col_;
  }

  std::size_t Escape(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && s[i + 1] == '(') {
      // A UTF-8 terminal gets no charset switches from the renderer at all.
      if (encoding_ == ModelEncoding::Utf8) Fault("G0 designation on a UTF-8 terminal");
      if (i + 2 >= s.size() || (s[i + 2] != '0' && s[i + 2] != 'B')) {
        Fault("G0 designation other than 0 or B");
        return i + 2;
      }
      line_drawing_ = s[i + 2] == '0';
      ++designations_;
      return i + 3;
    }
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      Fault("escape other than CSI");
      return i + 1;
    }
    std::size_t j = i + 2;
    char prefix = 0;
    if (j < s.size() && s[j] == '?') prefix = s[j++];
    std::vector<int> p{-1};
    std::string inter;
    for (; j < s.size(); ++j) {
      char ch = s[j];
      if (ch >= '0' && ch <= '9') p.back() = (p.back() < 0 ? 0 : p.back()) * 10 + (ch - '0');
      else if (ch == ';') p.push_back(-1);
      else if (ch >= 0x20 && ch <= 0x2F) inter += ch;
      else break;
    }
    if (j >= s.size()) {
      Fault("unfinished CSI");
      return j;
    }
    Csi(prefix, p, inter, s[j]);
    return j + 1;
  }

  static int P(const std::vector<int>& p, std::size_t i, int def) {
    return i < p.size() && p[i] > 0 ? p[i] : def;
  }

  void Csi(char prefix, const std::vector<int>& p, const std::string& inter, char f) {
    if (prefix == '?') {
      if (p.size() == 1 && p[0] == 25 && (f == 'h' || f == 'l')) cursor_visible_ = f == 'h';
      else Fault(std::string("private mode ") + f);
      return;
    }
    if (inter == " " && f == 'q') {
      style_ = P(p, 0, 0);
      return;
    }
    if (!inter.empty()) {
      Fault("intermediate");
      return;
    }
    wrap_ = false;
    switch (f) {
      case 'H': row_ = P(p, 0, 1) - 1, col_ = P(p, 1, 1) - 1; break;
      case 'A': row_ -= P(p, 0, 1); break;
      case 'B': row_ += P(p, 0, 1); break;
      case 'C': col_ += P(p, 0, 1); break;
      case 'D': col_ -= P(p, 0, 1); break;
      case 'G': col_ = P(p, 0, 1) - 1; break;
      case 'd': row_ = P(p, 0, 1) - 1; break;
      case 'J':
        if (P(p, 0, 0) != 2) Fault("erase other than 2J");
        for (ModelCell& c : cells_) c = ModelCell{" ", pen_};
        break;
      case 'm': Sgr(p); break;
      case 'b':
        // REP: the last character again, never into the last column.
        if (!rep_) Fault("REP on a terminal without it");
        if (last_glyph_.empty()) Fault("REP without a character before it");
        for (int n = P(p, 0, 1); n > 0 && !last_glyph_.empty(); --n) {
          if (col_ + 2 >= cols_) Fault("REP up to the last column");
          Put(last_glyph_);
        }
        break;
      default: Fault(std::string("CSI ") + f);
    }
    if (col_ < 0 || col_ >= cols_ || row_ < 0 || row_ >= rows_) {
      Fault("cursor outside the terminal");
      col_ = std::max(0, std::min(col_, cols_ - 1));
      row_ = std::max(0, std::min(row_, rows_ - 1));
    }
  }

  void Sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) pen_ = ModelPen{};
      else if (v == 1) pen_.bold = true;
      else if (v == 22) pen_.bold = false;
      else if (v == 4) pen_.underline = true;
      else if (v == 24) pen_.underline = false;
      else if (v == 5) pen_.blink = true;
      else if (v == 25) pen_.blink = false;
      else if (v == 7) pen_.reverse = true;
      else if (v == 27) pen_.reverse = false;
      else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) pen_.fg = v;
      else if (v >= 40 && v <= 47) pen_.bg = v;
      else if (v == 39) pen_.fg = -1;
      else if (v == 49) pen_.bg = -1;
      else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        int rgb = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
        (v == 38 ? pen_.fg : pen_.bg) = rgb;
        i += 4;
      } else {
        Fault("SGR " + std::to_string(v));
      }
    }
  }

  int cols_, rows_;
  ModelEncoding encoding_;
  bool line_drawing_ = false;
  bool rep_ = false;
  std::string last_glyph_;
  int designations_ = 0;
  std::vector<ModelCell> cells_;
  int col_ = 0, row_ = 0;
  bool wrap_ = false;
  ModelPen pen_;
  bool cursor_visible_ = true;
  int style_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace testing_support
