#!/usr/bin/env python3
# A window dump (xwd, true colour at 32 bits a pixel, as "xwd -root" writes it on a 24-bit
# screen) written as a PNG picture.
# Usage: xwd2png.py <in.xwd> <out.png>
import struct
import sys
import zlib


def low_bit(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def convert(source, target):
    data = open(source, 'rb').read()
    header = struct.unpack('>25I', data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, line_bytes = header[7], header[11], header[12]
    red, green, blue, colours = header[14], header[15], header[16], header[19]
    if bits_per_pixel != 32:
        sys.exit('%s: %d bits a pixel, not 32' % (source, bits_per_pixel))
    start = header_size + colours * 12
    shifts = low_bit(red), low_bit(green), low_bit(blue)
    form = ('<' if byte_order == 0 else '>') + '%dI' % width
    rows = []
    for y in range(height):
        at = start + y * line_bytes
        pixels = struct.unpack(form, data[at:at + width * 4])
        row = bytearray(b'\0')
        for p in pixels:
            row += bytes(((p & red) >> shifts[0], (p & green) >> shifts[1], (p & blue) >> shifts[2]))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
    open(target, 'wb').write(png)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: xwd2png.py <in.xwd> <out.png>')
    convert(sys.argv[1], sys.argv[2])
