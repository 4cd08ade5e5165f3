"""Bit-level writer for the ALIGNED variant of PER, as far as NGAP needs it."""


class PerWriter:
    def __init__(self):
        self.bits = []

    def bit(self, value):
        self.bits.append(1 if value else 0)

    def uint(self, value, width):
        if value < 0 or value >> width:
            raise ValueError("%d does not fit in %d bits" % (value, width))
        for shift in range(width - 1, -1, -1):
            self.bits.append((value >> shift) & 1)

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)

    def octets(self, data):
        """Octet-aligned octets (fixed-size strings longer than two octets)."""
        self.align()
        for byte in data:
            self.uint(byte, 8)

    def constrained(self, value, lower, upper):
        """Constrained whole number: a bit field up to 255 values, one aligned
        octet for exactly 256, two aligned octets up to 64K."""
        rng = upper - lower + 1
        value -= lower
        if not 0 <= value < rng:
            raise ValueError("value outside its constraint")
        if rng == 1:
            return
        if rng <= 255:
            self.uint(value, (rng - 1).bit_length())
        elif rng == 256:
            self.align()
            self.uint(value, 8)
        elif rng <= 65536:
            self.align()
            self.uint(value, 16)
        else:
            raise ValueError("range too large for this writer")

    def open_type(self, encoded):
        """Open type: aligned length determinant, then the encoded octets."""
        self.align()
        n = len(encoded)
        if n < 128:
            self.uint(n, 8)
        elif n < 16384:
            self.uint(0x8000 | n, 16)
        else:
            raise ValueError("fragmented open types are not needed here")
        for byte in encoded:
            self.uint(byte, 8)

    def tobytes(self):
        self.align()
        out = bytearray()
        for i in range(0, len(self.bits), 8):
            byte = 0
            for b in self.bits[i:i + 8]:
                byte = (byte << 1) | b
            out.append(byte)
        # An empty encoding is one zero octet in PER.
        return bytes(out) or b"\x00"
