"""Reads the parts of a TFLite model file the converter needs: tensors, buffers and operators.

The file is a FlatBuffers table tree; the field slots below follow the format's published
schema. Only what the pose models use is read.
"""
import struct

import numpy as np
from flatbuffers import table, number_types as N

TYPES = {0: np.float32, 1: np.float16, 2: np.int32, 3: np.uint8, 4: np.int64, 9: np.int8}
# The builtin operators the pose models use, by their number in the schema.
OPS = {0: 'ADD', 1: 'AVERAGE_POOL_2D', 2: 'CONCATENATION', 3: 'CONV_2D', 4: 'DEPTHWISE_CONV_2D',
       5: 'DEPTH_TO_SPACE', 6: 'DEQUANTIZE', 9: 'FULLY_CONNECTED', 14: 'LOGISTIC',
       17: 'MAX_POOL_2D', 18: 'MUL', 19: 'RELU', 21: 'RELU6', 22: 'RESHAPE',
       23: 'RESIZE_BILINEAR', 28: 'TANH', 34: 'PAD', 39: 'TRANSPOSE', 41: 'SUB', 42: 'DIV',
       54: 'PRELU', 117: 'HARD_SWISH', 124: 'DENSIFY'}


class Table:
    def __init__(self, buf, pos):
        self.t = table.Table(buf, pos)

    def _off(self, slot):
        return self.t.Offset(4 + 2 * slot)

    def scalar(self, slot, flags, default=0):
        o = self._off(slot)
        return self.t.Get(flags, o + self.t.Pos) if o else default

    def table(self, slot):
        o = self._off(slot)
        return Table(self.t.Bytes, self.t.Indirect(o + self.t.Pos)) if o else None

    def string(self, slot):
        o = self._off(slot)
        return self.t.String(o + self.t.Pos).decode() if o else ''

    def _vector(self, slot):
        o = self._off(slot)
        if not o:
            return None, 0
        return self.t.Vector(o), self.t.VectorLen(o)

    def array(self, slot, dtype):
        start, n = self._vector(slot)
        if start is None:
            return None
        return np.frombuffer(self.t.Bytes, dtype=dtype, count=n, offset=start)

    def tables(self, slot):
        start, n = self._vector(slot)
        if start is None:
            return []
        return [Table(self.t.Bytes, self.t.Indirect(start + 4 * i)) for i in range(n)]


class Tensor:
    def __init__(self, t, buffers):
        self.shape = [int(v) for v in (t.array(0, np.int32) if t.array(0, np.int32) is not None else [])]
        self.type = t.scalar(1, N.Int8Flags)
        self.name = t.string(3)
        data = buffers[t.scalar(2, N.Uint32Flags)]
        self.data = None
        self.sparsity = t.table(6)
        if data is not None and len(data):
            self.data = np.frombuffer(data.tobytes(), dtype=TYPES[self.type])
            if self.sparsity is None:
                self.data = self.data.reshape(self.shape)


class Operator:
    def __init__(self, t, codes):
        self.code = codes[t.scalar(0, N.Uint32Flags)]
        self.inputs = [int(v) for v in t.array(1, np.int32)]
        self.outputs = [int(v) for v in t.array(2, np.int32)]
        self.options = t.table(4)


class Model:
    pass


def read_model(data):
    buf = bytearray(data)
    root = Table(buf, struct.unpack_from('<I', buf, 0)[0])
    codes = []
    for c in root.tables(1):
        code = max(c.scalar(0, N.Int8Flags), c.scalar(3, N.Int32Flags))
        codes.append(OPS.get(code, 'op%d' % code))
    buffers = [b.array(0, np.uint8) for b in root.tables(4)]
    graph = root.tables(2)[0]
    m = Model()
    m.tensors = [Tensor(t, buffers) for t in graph.tables(0)]
    m.inputs = [int(v) for v in graph.array(1, np.int32)]
    m.outputs = [int(v) for v in graph.array(2, np.int32)]
    m.operators = [Operator(t, codes) for t in graph.tables(3)]
    return m
