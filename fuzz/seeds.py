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

if __name__ == "__main__":
    pass
