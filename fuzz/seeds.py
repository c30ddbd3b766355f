#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

The seeds are small, readable starting points in each target's input layout;
libFuzzer grows the corpus from them. Run from anywhere; existing seeds of the
same name are overwritten, others (regression inputs) are kept."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# ---- fuzz_terminal_input: flag byte, then reads (header: len-1 | gap << 5) ----
def reads(*parts):
    """parts: (gap_index, bytes) pairs; long reads are split into 32-byte ones."""
    out = bytearray()
    for gap, data in parts:
        first = True
        while data or first:
            chunk, data = data[:32], data[32:]
            if not chunk:
                break
            out.append((len(chunk) - 1) | ((gap if first else 0) << 5))
            out += chunk
            first = False
    return bytes(out)


ESC = b"\x1b"
T = "fuzz_terminal_input"
write(T, "typed", b"\x00" + reads((0, b"hello\r\t\x7f"), (6, "äß€".encode())))
write(T, "cursor_keys", b"\x00" + reads((0, ESC + b"[A" + ESC + b"[B" + ESC + b"OC" + ESC + b"[1;5D"),
                                        (1, ESC + b"[2~" + ESC + b"[3;2~" + ESC + b"[H" + ESC + b"[F")))
write(T, "function_keys", b"\x01" + reads((0, ESC + b"OP" + ESC + b"[15~" + ESC + b"[21;3~" + ESC + b"[24;5~"),
                                          (0, ESC + b"[[A" + ESC + b"[1;2P")))
write(T, "lone_esc", b"\x00" + reads((0, ESC), (5, b"x"), (0, ESC), (0, b"[")))
write(T, "alt_keys", b"\x00" + reads((0, ESC + b"a" + ESC + b"\r" + ESC + b"\x7f"), (2, ESC + ESC + b"[A")))
write(T, "mouse_sgr", b"\x06" + reads((0, ESC + b"[<0;12;6M" + ESC + b"[<0;12;6m"),
                                      (1, ESC + b"[<2;30;9M" + ESC + b"[<2;30;9m" + ESC + b"[<32;40;10M"),
                                      (1, ESC + b"[<0;200;90M" + ESC + b"[<64;1;1M")))
write(T, "mouse_x10", b"\x04" + reads((0, ESC + b"[M" + bytes([32, 45, 40]) + ESC + b"[M" + bytes([35, 45, 40]))))
write(T, "paste", b"\x00" + reads((0, ESC + b"[200~abc\r\n" + ESC + b"[31m\x03" + ESC + b"[201~z")))
write(T, "kitty", b"\x08" + reads((0, ESC + b"[97;5u" + ESC + b"[57362;5u" + ESC + b"[97:65;2u" + ESC + b"[27u"),
                                  (0, ESC + b"[27;5;99~" + ESC + b"[?1u" + ESC + b"[?62;c")))
write(T, "break", b"\x00" + reads((0, b"ab\x1cc")))
write(T, "mono_pointer", b"\x12" + reads((0, ESC + b"[<35;5;5M" + ESC + b"[<35;80;25M" + b"q")))


# ---- fuzz_message_box: settings, then boxes (message, options, script) ----
def settings(top=255, frame=1, padding=0, flags=2, colors=(0x70, 0x70, 0x70, 0x0F), title=b""):
    return bytes([top, frame, padding, flags]) + bytes(colors) + bytes([len(title)]) + title


def box(message, options, script=b""):
    return bytes([len(message)]) + message + bytes([len(options)]) + options + bytes([len(script)]) + script


ENTER, ESCK, TAB, SHTAB, LEFT, RIGHT = 0x80, 0x81, 0x82, 0x83, 0x84, 0x85
M = "fuzz_message_box"
write(M, "exit_question", settings(top=17) + box(b";Are you sure you want to exit?CENTERTEXT", b"BUTTONS=YES NO",
                                                 bytes([RIGHT, TAB, LEFT, ENTER])))
write(M, "hot_key", settings() + box(b"Save the changes?", b"buttons=Yes No Cancel", b"n"))
write(M, "mouse", settings() + box(b"Click a button", b"buttons= OK  Retry ",
                                   bytes([0xA1, 30, 12, 0xA5, 40, 12, 0xA6, 3, 3])))
write(M, "key_list", settings() + box(b"Continue? (J/N)", b"jn", b"xyJ"))
write(M, "any_key", settings() + box(b"line one;line two;;line four", b"\x02".decode("unicode_escape").encode("latin-1")))
write(M, "scroll_timeout", settings() + box(b"timeout=2Wait for it", b"\x03".decode("unicode_escape").encode("latin-1"), bytes([0xC4])))
write(M, "framed", settings(frame=3, title=b" Title ") + box(b"centertextFramed prompt", b"\x04".decode("unicode_escape").encode("latin-1"), b" "))
write(M, "colour_codes", settings() + box(b"\x00plain \x01bright\x00 \x05swap\x02dim\x00;\x03edit\x04blink".decode("unicode_escape").encode("latin-1"), b"", b"q"))
write(M, "no_wait_then_box", settings() + box(b"Working...", b"\x00".decode("unicode_escape").encode("latin-1"))
      + box(b"Still working", b"\x01".decode("unicode_escape").encode("latin-1")) + box(b"Done", b"", b"k"))
write(M, "keep_messages", settings(flags=3) + box(b"one", b"\x00".decode("unicode_escape").encode("latin-1"))
      + box(b"two;lines", b"\x00".decode("unicode_escape").encode("latin-1")) + box(b"three", b"buttons=OK", bytes([ENTER])))
write(M, "wide", settings(padding=2) + box(b"x" * 120, b"buttons=" + b" ".join(b"B%d" % i for i in range(20)), bytes([SHTAB, ENTER])))
write(M, "tall", settings(top=20) + box(b";".join(b"row %d" % i for i in range(30)), b"buttons=A B", b"b"))
write(M, "timeout_buttons", settings(flags=6) + box(b"TIMEOUT=1 gone soon", b"buttons=Yes No", bytes([0xC8])))
write(M, "tall_50_rows", settings(flags=2 | 8) + box(b";".join(b"r%d" % i for i in range(60)), b"buttons=A B", b"a"))
write(M, "centred_43_rows", settings(flags=16, top=40) + box(b"one;two;three", b"\x02".decode("unicode_escape").encode("latin-1"), b"z"))
write(M, "empty", settings() + box(b"centertexttimeout=5", b"buttons=x") + box(b"", b""))


# ---- fuzz_tables: flags, operations, 8 argument bytes, the table file ----
def dbf3(fields, records, version=3, count=None, terminator=True, end=True):
    """fields: (name, type, width, decimals); records: bytes without the flag."""
    reclen = 1 + sum(f[2] for f in fields)
    hlen = 32 * (len(fields) + 1) + 1
    n = len(records) if count is None else count
    head = bytes([version, 125, 3, 14]) + n.to_bytes(4, "little") + hlen.to_bytes(2, "little") \
        + reclen.to_bytes(2, "little") + bytes(20)
    for name, typ, width, dec in fields:
        head += name.encode().ljust(11, b"\0") + typ.encode() + bytes(4) + bytes([width, dec]) + bytes(14)
    if terminator:
        head += b"\r"
    body = b"".join(b" " + r for r in records)
    return head + body + (b"\x1a" if end else b"")


def dbf2(fields, records):
    reclen = 1 + sum(f[2] for f in fields)
    head = bytes([2]) + len(records).to_bytes(2, "little") + bytes([3, 14, 99]) + reclen.to_bytes(2, "little")
    for name, typ, width, dec in fields:
        head += name.encode().ljust(11, b"\0") + typ.encode() + bytes([width, 0, 0, dec])
    head += b"\r"
    head = head.ljust(521, b"\0")
    return head + b"".join(b" " + r for r in records) + b"\x1a"


def tables_input(table, ops=b"", args=b"", flags=0, country=0):
    return bytes([flags | (len(ops) << 4), country]) + ops + args.ljust(8, b"\0") + table


TB = "fuzz_tables"
version_table = dbf3([("NUM", "N", 5, 2)], [b" 1.00"])
settings_table = dbf3([("ULOGPATH", "C", 45, 0)], [b"C:\\TBBS\\".ljust(45)])
all_types = dbf3([("NAME", "C", 10, 0), ("COUNT", "N", 6, 0), ("PRICE", "F", 8, 2), ("WHEN", "D", 8, 0),
                  ("OK", "L", 1, 0), ("NOTES", "M", 10, 0)],
                 [b"alpha     " + b"    12" + b"   -3.50" + b"20250314" + b"T" + b"         1",
                  b"beta      " + b"******" + b"  abc   " + b"        " + b"?" + b"          "], version=0x83)
write(TB, "version_read", tables_input(version_table, bytes([0, 4, 9]), b"\x05"))
write(TB, "version_replace", tables_input(version_table, bytes([8, 1, 2, 6, 4]), b"\x00"))
write(TB, "settings_append", tables_input(settings_table, bytes([2, 5, 2, 0]), b"\x07\x03", flags=2))
write(TB, "all_types", tables_input(all_types, bytes([0, 1, 3, 2, 8, 2, 7, 10, 2]), b"\xff"))
write(TB, "empty_table", tables_input(dbf3([("A", "C", 3, 0)], []), bytes([1, 0, 2, 2])))
write(TB, "dbase2", tables_input(dbf2([("NAME", "C", 8, 0), ("N", "N", 4, 1)], [b"dbase ii" + b" 1.5"]),
                                 bytes([0, 1, 2, 4])))
write(TB, "no_terminator", tables_input(dbf3([("A", "C", 3, 0)], [b"abc"], terminator=False), bytes([0])))
write(TB, "count_beyond_file", tables_input(dbf3([("A", "C", 3, 0)], [b"abc"], count=1000), bytes([9, 0, 2]), b"\xff"))
write(TB, "short_file", tables_input(b"\x03\x7d\x03\x0e" + bytes(20)))
write(TB, "bad_type", tables_input(dbf3([("X", "Q", 3, 0)], [b"abc"])))
write(TB, "halt_on_error", tables_input(dbf3([("A", "C", 3, 0)], []), bytes([1]), flags=1))
write(TB, "walk_dates_century", tables_input(all_types, bytes([12, 2, 12]), country=0x83))
write(TB, "walk_dates_german", tables_input(all_types, bytes([12]), country=5))
write(TB, "wrong_buffer", tables_input(version_table, bytes([11, 0]), b"\x02", flags=2))


# ---- fuzz_picture_read: type, width, decimals, flags, date format, picture,
# ---- initial variable bytes, keys ----
TYPES = ["L", "B", "C", "D", "T", "R", "S", "W", "I", "SI", "LI", "RO", "P"]


def read_input(typ, width, picture, initial=b"", keys=b"", decimals=0, flags=0, date_format=0):
    return bytes([TYPES.index(typ), width, decimals & 0xFF, flags, date_format, len(picture)]) + picture \
        + bytes([len(initial)]) + initial + keys


def pstr(text, room):
    return bytes([len(text)]) + text


ENTER_K, ESC_K, TAB_K, SHTAB_K, LEFT_K, RIGHT_K, HOME_K, END_K, DEL_K, INS_K, BS_K = range(0x80, 0x8B)
PR = "fuzz_picture_read"
write(PR, "upper_path", read_input("S", 45, b"@!", pstr(b"c:\\tbbs\\", 45), b"d:\\bbs" + bytes([END_K, BS_K, ENTER_K])))
write(PR, "phone", read_input("S", 14, b"(999) 999-9999", pstr(b"", 14), b"5551234567" + bytes([HOME_K, DEL_K, ENTER_K])))
write(PR, "required", read_input("S", 10, b"@R 999", pstr(b"", 10), bytes([ENTER_K]) + b"12" + bytes([ENTER_K])))
write(PR, "choice", read_input("S", 8, b"@M Yes;No;Maybe", pstr(b"No", 8), b"   x" + bytes([ENTER_K])))
write(PR, "real_z", read_input("R", 10, b"@Z", bytes(6), b"12.5" + bytes([ENTER_K]), decimals=2))
write(PR, "real_comma", read_input("R", 9, b"", bytes([0x81, 0, 0, 0, 0, 0]), b"-3,25" + bytes([ENTER_K]), decimals=3, flags=32))
write(PR, "clear_first", read_input("S", 6, b"@K", pstr(b"abcdef", 6), b"z" + bytes([ENTER_K])))
write(PR, "cursor_after", read_input("S", 12, b"@E", pstr(b"abc", 12), b"def" + bytes([LEFT_K, LEFT_K, INS_K]) + b"X" + bytes([ENTER_K])))
write(PR, "date_century", read_input("D", 0, b"", pstr(b"03/14/2025", 10), b"0229" + bytes([ENTER_K]) + b"0228" + bytes([ENTER_K]), flags=16))
write(PR, "date_german", read_input("D", 0, b"", pstr(b"14.03.25", 8), b"3102" + bytes([ENTER_K, ESC_K]), date_format=5, flags=8))
write(PR, "time_hours", read_input("T", 8, b"H", pstr(b"12:30:00", 8), b"257" + bytes([ENTER_K])))
write(PR, "logical", read_input("L", 1, b"Y", b"\x01", b"n" + bytes([ENTER_K])))
write(PR, "byte", read_input("B", 3, b"999", b"\xff", b"300" + bytes([ENTER_K])))
write(PR, "shortint", read_input("SI", 4, b"", b"\xfb", b"-129" + bytes([ENTER_K])))
write(PR, "longint", read_input("LI", 11, b"@Z", b"\xff\xff\xff\x7f", bytes([END_K, BS_K, BS_K]) + b"99" + bytes([ENTER_K])))
write(PR, "word_integer", read_input("W", 5, b"99999", b"\xff\xff", b"70000" + bytes([ENTER_K])))
write(PR, "integer", read_input("I", 6, b"#####", b"\x00\x80", b"-" + bytes([ENTER_K])))
write(PR, "char_readonly", read_input("C", 1, b"!", b"a", b"q" + bytes([ENTER_K])))
write(PR, "readonly", read_input("RO", 10, b"XXX-XXX", pstr(b"locked", 10), b"zz" + bytes([ENTER_K])))
write(PR, "password", read_input("P", 8, b"", pstr(b"secret", 8), b"pw" + bytes([BS_K, ENTER_K])))
write(PR, "custom_char", read_input("S", 6, b"||-||", pstr(b"", 6), b"12a34" + bytes([ENTER_K]), flags=128))
write(PR, "wide_field", read_input("S", 200, b"@A", pstr(b"", 200), b"abc" + bytes([0xC5, 0xFF, END_K]) + b"zz" + bytes([ENTER_K])))
write(PR, "filter_confirm", read_input("S", 4, b"xxxx", pstr(b"", 4), b"\x15\x01abcd" + bytes([ENTER_K]), flags=5))


# ---- fuzz_terminal_render: flags, terminal size, edits of four bytes ----
def cell(pos, ch, attr):
    return bytes([(pos >> 8) & 7, pos & 0xFF, ch, attr])


def show(col=0, row=0, shape=0):
    return bytes([0x80, col, row, shape])


RD = "fuzz_terminal_render"
every_glyph = b"".join(cell(i, i, 0x1E) for i in range(256))
write(RD, "all_glyphs", bytes([0, 20, 5]) + every_glyph + show(5, 5))
write(RD, "all_attributes", bytes([0, 20, 5]) + b"".join(cell(300 + i, 0x41, i) for i in range(256)) + show(1, 1, 1))
write(RD, "mono", bytes([1, 20, 5]) + b"".join(cell(i * 7, 0xDB, i) for i in range(256)) + show(0, 24, 3))
write(RD, "truecolor_centred", bytes([2, 60, 20]) + every_glyph[:400] + show(79, 24, 2) + cell(5, 0x1B, 0x07) + show(3, 3))
write(RD, "resize_small_and_back", bytes([0, 20, 5]) + cell(0, 65, 7) + show() + bytes([0x40, 5, 0, 0]) + show()
      + cell(1, 66, 0x70) + bytes([0x40, 20, 5, 0]) + show(2, 2, 5))
write(RD, "diff_steps", bytes([0, 40, 10]) + cell(10, 0x07, 0x8F) + show() + cell(11, 0x00, 0x00) + show(11, 0)
      + cell(1999, 0xFF, 0xFF) + show(79, 24, 6))

# ---- fuzz_terminal_render on narrow charsets: flags bits 2-3 ----
write(RD, "latin1_glyphs", bytes([1 << 2, 20, 5]) + every_glyph + show(5, 5))
write(RD, "latin9_glyphs_mono", bytes([1 | 2 << 2, 20, 5]) + every_glyph + show(0, 0, 1))
write(RD, "ascii_glyphs_resized", bytes([3 << 2, 20, 5]) + every_glyph[:600] + show(1, 1) + bytes([0x40, 40, 30, 0])
      + every_glyph[600:] + show(79, 24, 3))


# ---- fuzz_terminal_input with terminal settings: flags bit 5, then a byte of
# ---- charset (bits 0-1), geometry (bits 2-4), ESCDELAY (bits 5-7) ----
def settings_byte(charset=0, geometry=0, escdelay=0):
    return bytes([charset | geometry << 2 | escdelay << 5])


write(T, "latin1_typed", bytes([0x20]) + settings_byte(charset=1) + reads((0, "äöü€".encode("latin-1", "replace")),
                                                                          (1, b"\x85\x9f\xa0\xff")))
write(T, "latin9_euro", bytes([0x20]) + settings_byte(charset=2) + reads((0, b"\xa4\xbd\xa6"), (6, b"x")))
write(T, "ascii_typed", bytes([0x20]) + settings_byte(charset=3) + reads((0, b"abc\xc3\xa4" + ESC + b"[A")))
write(T, "centred_mouse", bytes([0x24]) + settings_byte(geometry=1) + reads(
    (0, ESC + b"[<0;12;6M" + ESC + b"[<0;12;6m" + ESC + b"[<0;1;1M" + ESC + b"[<0;91;28m")))
write(T, "rows_50_mouse", bytes([0x24]) + settings_byte(geometry=4) + reads(
    (0, ESC + b"[<0;30;40M" + ESC + b"[<0;30;40m" + ESC + b"[<2;100;62m")))
write(T, "escdelay_long", bytes([0x20]) + settings_byte(escdelay=5) + reads((0, ESC), (6, b"[A"), (7, ESC), (0, b"x")))
write(T, "escdelay_zero", bytes([0x20]) + settings_byte(escdelay=1) + reads((0, ESC), (1, b"[B"), (0, ESC + b"O"), (2, b"P")))


# ---- fuzz_picture_read with VALID (type bit 4) and a range (type bit 5) ----
def read_input_with(typ, width, picture, initial=b"", keys=b"", decimals=0, flags=0, date_format=0,
                    valid=None, blanks=False, rng=None, msg_off=False):
    head = TYPES.index(typ) | (0x10 if valid is not None else 0) | (0x20 if rng else 0) | (0x40 if msg_off else 0)
    out = bytes([head, width, decimals & 0xFF, flags, date_format, len(picture)]) + picture \
        + bytes([len(initial)]) + initial
    if valid is not None:
        out += bytes([valid, 1 if blanks else 0])
    if rng:
        low, high, row = rng
        out += bytes([len(low)]) + low + bytes([len(high)]) + high + bytes([row])
    return out + keys


write(PR, "valid_refuses_twice", read_input_with("S", 10, b"@!", pstr(b"abc", 10), b"x" + bytes([ENTER_K, ENTER_K, ENTER_K]),
                                                 valid=0b11111100))
write(PR, "valid_blanks_buffer", read_input_with("S", 8, b"", pstr(b"abc", 8), bytes([ENTER_K]), valid=0xFF, blanks=True))
write(PR, "range_integer", read_input_with("I", 6, b"", b"\x05\x00", b"999" + bytes([ENTER_K]) + b"7" + bytes([ENTER_K]),
                                           rng=(b"1", b"100", 24)))
write(PR, "range_date_message_row", read_input_with("D", 0, b"", pstr(b"03/14/2025", 10), b"1231" + bytes([ENTER_K, ESC_K]),
                                                    rng=(b"01/01/25", b"06/30/25", 0), flags=16))
write(PR, "range_char_silent", read_input_with("C", 1, b"", b"a", b"z" + bytes([ENTER_K]) + b"b" + bytes([ENTER_K]),
                                               rng=(b"abc", b"", 30), msg_off=True))


# ---- fuzz_tables with an armed DOS failure (flags bit 2: call, skip, error) ----
def tables_fault_input(table, call, skip, error, ops=b"", args=b"", flags=0, country=0):
    return bytes([flags | 4 | (len(ops) << 4), country, call, skip, error]) + ops + args.ljust(8, b"\0") + table


OPEN, CREATE, READ, WRITE, SEEK, CLOSE, DUP, COMMIT = range(8)
SHORT_WRITE = 14
write(TB, "fault_read_at_use", tables_fault_input(version_table, READ, 0, 29, bytes([0, 4])))
write(TB, "fault_read_later", tables_fault_input(all_types, READ, 2, 29, bytes([0, 1, 3, 12]), b"\xff"))
write(TB, "fault_write_replace", tables_fault_input(version_table, WRITE, 0, 28, bytes([8, 1, 6, 4]), b"\x00"))
write(TB, "fault_seek_append", tables_fault_input(settings_table, SEEK, 1, 24, bytes([2, 2, 0]), flags=2))
write(TB, "fault_close_halting", tables_fault_input(version_table, CLOSE, 0, 5, bytes([1, 6]), flags=1))
write(TB, "fault_commit_flush", tables_fault_input(version_table, COMMIT, 0, 5, bytes([10, 2, 1])))
write(TB, "fault_dup", tables_fault_input(version_table, DUP, 0, 3, bytes([10, 2, 6, 2])))
write(TB, "fault_short_write", tables_fault_input(all_types, SHORT_WRITE, 1, 7, bytes([2, 2, 12])))
write(TB, "fault_open", tables_fault_input(version_table, OPEN, 0, 4, bytes([6, 7])))


# ---- fuzz_box_command_line: arguments, each ended by 00h ----
def argv(*args):
    return b"".join(a.encode() + b"\0" for a in args)


BX = "fuzz_box_command_line"
write(BX, "buttons", argv("Continue?", "--buttons", "Yes No"))
write(BX, "title_default_timeout", argv("--title", "Question", "--default", "2", "--timeout", "5", "Pick one", "A B C"))
write(BX, "equals_forms", argv("--title=T", "--timeout=0", "--default=1", "msg"))
write(BX, "help", argv("--help"))
write(BX, "version_not_alone", argv("--version", "x"))
write(BX, "dash_dash", argv("--", "--title", "-x"))
write(BX, "bad_numbers", argv("--timeout", "99999", "--default", "-1", "m"))
write(BX, "controls_and_del", argv("a\tb", "--title", "x\x7fy", "but\x1bton"))
write(BX, "arrow_and_umlaut", argv("\u2190 back", "Zur\u00fcck \u2190"))
write(BX, "not_utf8", b"\xff\xfe\0--title\0\xc3\0\x80\x80\0")
write(BX, "empty", b"")


# ---- fuzz_control_tables: CTL\ state, the tables' bytes, keys ----
def ctl_input(state, version=b"", settings=b"", keys=b""):
    out = bytes([state])
    if state & 4:
        out += bytes([(len(version) + 7) // 8]) + version.ljust((len(version) + 7) // 8 * 8, b"\0")
    if state & 8:
        out += bytes([(len(settings) + 7) // 8]) + settings.ljust((len(settings) + 7) // 8 * 8, b"\0")
    return out + keys


CT = "fuzz_control_tables"
write(CT, "first_run", ctl_input(0))
write(CT, "empty_ctl", ctl_input(1, keys=b"d:\\bbs"))
write(CT, "both_tables", ctl_input(1 | 4 | 8, version_table, settings_table, bytes([0x8D]) + b"e:\\x"))
write(CT, "settings_missing", ctl_input(1 | 4, version_table))
write(CT, "version_missing_leftovers", ctl_input(1 | 8 | 16 | 32, settings=settings_table))
write(CT, "ctl_is_a_file", ctl_input(2 | 4, b"not a directory"))
write(CT, "ver_is_a_directory", ctl_input(3 | 8, settings=settings_table))
write(CT, "garbage_tables", ctl_input(1 | 4 | 8, b"\x03garbage", b"\x83" + bytes(40)))
write(CT, "garbage_no_halt", ctl_input(1 | 4 | 8 | 128, b"\x03garbage", b"\x03" + bytes(40)))
write(CT, "two_spellings", ctl_input(1 | 4 | 8 | 64, version_table, settings_table))
write(CT, "empty_settings_table", ctl_input(1 | 4 | 8, version_table, dbf3([("ULOGPATH", "C", 45, 0)], [])))
write(CT, "wrong_layouts", ctl_input(1 | 4 | 8, settings_table, version_table))

if __name__ == "__main__":
    pass
