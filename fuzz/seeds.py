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
write(M, "empty", settings() + box(b"centertexttimeout=5", b"buttons=x") + box(b"", b""))

if __name__ == "__main__":
    pass
