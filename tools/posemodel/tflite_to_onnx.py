#!/usr/bin/env python3
"""Converts a pose model from TFLite to ONNX for OpenCV's DNN module.

Usage: tflite_to_onnx.py INPUT.tflite OUTPUT.onnx OUTPUT_NAME...

Only the operators the pose models use are handled. The graph is written in NCHW order (the
input too: 1x3xHxW), constants (the float16 weights and their sparse form) are expanded here
once, and only the nodes the named outputs need are kept. OpenCV 4.6 reads Clip only in its
older one-input form with min/max attributes, so that form is written. A zero padding read only
by unpadded convolutions becomes those convolutions' own padding: OpenCV would copy the whole
padded picture first.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper
from flatbuffers import number_types as N

from tflite_reader import read_model

NHWC_TO_NCHW = (0, 3, 1, 2)
NCHW_TO_NHWC = (0, 2, 3, 1)
AXIS_NHWC_TO_NCHW = {0: 0, 1: 2, 2: 3, 3: 1}


def densify(tensor):
    """Expands a tensor stored sparse (dense outer dimensions, CSR in the inner ones)."""
    s = tensor.sparsity
    order = [int(v) for v in s.array(0, np.int32)]
    if s.array(1, np.int32) is not None and len(s.array(1, np.int32)):
        raise ValueError('%s: block sparsity is not handled' % tensor.name)
    dims = s.tables(2)
    out = np.zeros(tensor.shape, dtype=tensor.data.dtype)
    kinds = {1: np.int32, 2: np.uint16, 3: np.uint8}
    meta = []
    for d in dims:
        if d.scalar(0, N.Int8Flags) == 0:
            meta.append(('dense', d.scalar(1, N.Int32Flags)))
        else:
            segs = d.table(3).array(0, kinds[d.scalar(2, N.Uint8Flags)])
            idx = d.table(5).array(0, kinds[d.scalar(4, N.Uint8Flags)])
            meta.append(('sparse', segs, idx))
    coord = [0] * len(order)

    def walk(level, pos):
        if level == len(order):
            out[tuple(coord)] = tensor.data[pos]
            return
        m = meta[level]
        if m[0] == 'dense':
            for i in range(m[1]):
                coord[order[level]] = i
                walk(level + 1, pos * m[1] + i)
        else:
            for k in range(int(m[1][pos]), int(m[1][pos + 1])):
                coord[order[level]] = int(m[2][k])
                walk(level + 1, k)

    walk(0, 0)
    return out


class Converter:
    def __init__(self, model):
        self.m = model
        self.nodes = []
        self.inits = []
        self.consts = {}  # tensor index -> numpy array (original TFLite layout)
        self.nchw = set()  # tensor indices held in NCHW order
        self.counter = 0
        self.readers = {}  # tensor index -> the kept operators that read it
        self.padded = {}  # a folded padding's output -> (its input, ONNX pads of height, width)

    def name(self, i):
        return self.m.tensors[i].name or 't%d' % i

    def fresh(self, stem):
        self.counter += 1
        return '%s__%d' % (stem, self.counter)

    def const(self, array, stem='c'):
        n = self.fresh(stem)
        self.inits.append(numpy_helper.from_array(np.ascontiguousarray(array), n))
        return n

    def node(self, op, inputs, outputs, **attrs):
        self.nodes.append(helper.make_node(op, inputs, outputs, **attrs))

    def value(self, i):
        if i in self.consts:
            return self.consts[i]
        t = self.m.tensors[i]
        if t.data is None:
            return None
        return densify(t) if t.sparsity else t.data

    def activation(self, fused, out_name):
        """The name the node must write, and the fused activation to write after it."""
        if fused == 0:
            return out_name, lambda: None
        raw = self.fresh(out_name + '_pre')
        if fused == 1:
            return raw, lambda: self.node('Relu', [raw], [out_name])
        if fused == 3:
            return raw, lambda: self.node('Clip', [raw], [out_name], min=0.0, max=6.0)
        raise ValueError('fused activation %d is not handled' % fused)

    @staticmethod
    def same_pads(in_hw, k_hw, stride, dil, valid):
        pads_begin, pads_end = [], []
        for size, k, s, d in zip(in_hw, k_hw, stride, dil):
            if valid:
                pads_begin.append(0)
                pads_end.append(0)
                continue
            out = (size + s - 1) // s
            total = max((out - 1) * s + (k - 1) * d + 1 - size, 0)
            pads_begin.append(total // 2)
            pads_end.append(total - total // 2)
        return pads_begin + pads_end

    def conv(self, op, depthwise):
        o = op.options
        x, w_i = op.inputs[0], op.inputs[1]
        w = self.value(w_i).astype(np.float32)
        xs = self.m.tensors[x].shape
        folded = self.padded.get(x)
        if depthwise:
            padding, sw, sh = o.scalar(0, N.Int8Flags), o.scalar(1, N.Int32Flags), o.scalar(2, N.Int32Flags)
            fused = o.scalar(4, N.Int8Flags)
            dw, dh = o.scalar(5, N.Int32Flags, 1), o.scalar(6, N.Int32Flags, 1)
            weights = w.transpose(3, 0, 1, 2)  # [1,H,W,C] -> [C,1,H,W]
            group = xs[3]
        else:
            padding, sw, sh = o.scalar(0, N.Int8Flags), o.scalar(1, N.Int32Flags), o.scalar(2, N.Int32Flags)
            fused = o.scalar(3, N.Int8Flags)
            dw, dh = o.scalar(4, N.Int32Flags, 1), o.scalar(5, N.Int32Flags, 1)
            weights = w.transpose(0, 3, 1, 2)  # [O,H,W,I] -> [O,I,H,W]
            group = 1
        kh, kw = w.shape[1], w.shape[2]
        pads = self.same_pads(xs[1:3], (kh, kw), (sh, sw), (dh, dw), padding == 1)
        if folded is not None:
            x, pads = folded
        inputs = [self.name(x), self.const(weights, 'w')]
        if len(op.inputs) > 2 and op.inputs[2] >= 0:
            inputs.append(self.const(self.value(op.inputs[2]).astype(np.float32), 'b'))
        out = op.outputs[0]
        target, then = self.activation(fused, self.name(out))
        self.node('Conv', inputs, [target], kernel_shape=[kh, kw], strides=[sh, sw],
                  dilations=[dh, dw], pads=pads, group=group)
        then()
        self.nchw.add(out)

    def convert_op(self, op):
        code = op.code
        out = op.outputs[0]
        if code in ('DEQUANTIZE', 'DENSIFY'):
            v = self.value(op.inputs[0])
            if v is None:
                raise ValueError('%s of a non-constant' % code)
            self.consts[out] = v.astype(np.float32) if code == 'DEQUANTIZE' else v
            return
        if code == 'CONV_2D':
            return self.conv(op, False)
        if code == 'DEPTHWISE_CONV_2D':
            return self.conv(op, True)
        ins = [self.as_input(i, out) for i in op.inputs]
        if code == 'ADD':
            target, then = self.activation(op.options.scalar(0, N.Int8Flags), self.name(out))
            self.node('Add', ins, [target])
            then()
        elif code == 'MAX_POOL_2D':
            o = op.options
            padding, sw, sh = o.scalar(0, N.Int8Flags), o.scalar(1, N.Int32Flags), o.scalar(2, N.Int32Flags)
            fw, fh = o.scalar(3, N.Int32Flags), o.scalar(4, N.Int32Flags)
            pads = self.same_pads(self.m.tensors[op.inputs[0]].shape[1:3], (fh, fw), (sh, sw),
                                  (1, 1), padding == 1)
            target, then = self.activation(o.scalar(5, N.Int8Flags), self.name(out))
            self.node('MaxPool', ins[:1], [target], kernel_shape=[fh, fw], strides=[sh, sw],
                      pads=pads)
            then()
        elif code == 'PAD':
            if self.foldable_pad(op):
                p = self.value(op.inputs[1]).reshape(4, 2)
                self.padded[out] = (op.inputs[0], [int(p[1, 0]), int(p[2, 0]), int(p[1, 1]),
                                                   int(p[2, 1])])
                return
            p = self.value(op.inputs[1]).reshape(4, 2)[list(NHWC_TO_NCHW)]
            pads = np.concatenate([p[:, 0], p[:, 1]]).astype(np.int64)
            self.node('Pad', [ins[0], self.const(pads, 'pads')], [self.name(out)], mode='constant')
        elif code == 'RESIZE_BILINEAR':
            o = op.options
            if o.scalar(2, N.BoolFlags):
                raise ValueError('align_corners is not handled')
            src = self.m.tensors[op.inputs[0]].shape
            size = self.value(op.inputs[1])
            scales = np.array([1, 1, size[0] / src[1], size[1] / src[2]], dtype=np.float32)
            mode = 'half_pixel' if o.scalar(3, N.BoolFlags) else 'asymmetric'
            self.node('Resize', [ins[0], self.const(np.array([], np.float32), 'roi'),
                                 self.const(scales, 'scales')], [self.name(out)], mode='linear',
                      coordinate_transformation_mode=mode)
        elif code == 'DEPTH_TO_SPACE':
            self.node('DepthToSpace', ins[:1], [self.name(out)],
                      blocksize=op.options.scalar(0, N.Int32Flags))
        elif code == 'LOGISTIC':
            self.node('Sigmoid', ins, [self.name(out)])
        elif code == 'RESHAPE':
            shape = np.array(self.m.tensors[out].shape, dtype=np.int64)
            self.node('Reshape', [self.plain(op.inputs[0]), self.const(shape, 'shape')],
                      [self.name(out)])
            return
        elif code == 'CONCATENATION':
            axis = op.options.scalar(0, N.Int32Flags)
            rank = len(self.m.tensors[out].shape)
            if axis < 0:
                axis += rank
            if all(i in self.nchw for i in op.inputs) and rank == 4:
                axis = AXIS_NHWC_TO_NCHW[axis]
            else:
                ins = [self.plain(i) for i in op.inputs]
            self.node('Concat', ins, [self.name(out)], axis=axis)
            if rank == 4 and all(i in self.nchw for i in op.inputs):
                self.nchw.add(out)
            return
        else:
            raise ValueError('operator %s is not handled' % code)
        if any(i in self.nchw for i in op.inputs):
            self.nchw.add(out)

    def foldable_pad(self, op):
        """Whether a PAD (zeros, NHWC) only widens the picture of unpadded convolutions."""
        p = self.value(op.inputs[1])
        if p is None or op.inputs[0] not in self.nchw:
            return False
        p = p.reshape(4, 2)
        if p[0].any() or p[3].any():
            return False  # batch or channels padded
        out = op.outputs[0]
        readers = self.readers.get(out, [])
        if not readers or out in self.m.outputs:
            return False
        return all(r.code in ('CONV_2D', 'DEPTHWISE_CONV_2D') and r.inputs[0] == out and
                   out not in r.inputs[1:] and r.options.scalar(0, N.Int8Flags) == 1
                   for r in readers)

    def as_input(self, i, out):
        if i in self.consts or (self.m.tensors[i].data is not None):
            v = self.value(i).astype(np.float32)
            if v.ndim == 4:
                v = v.transpose(NHWC_TO_NCHW)
            return self.const(v, 'k')
        return self.name(i)

    def plain(self, i):
        """The tensor in TFLite's own order (NHWC for pictures)."""
        if i not in self.nchw:
            return self.name(i)
        n = self.fresh(self.name(i) + '_nhwc')
        self.node('Transpose', [self.name(i)], [n], perm=list(NCHW_TO_NHWC))
        return n

    def convert(self, wanted):
        m = self.m
        by_name = {self.name(i): i for i in m.outputs}
        outputs = [by_name[w] for w in wanted]
        # Keep only the operators the wanted outputs depend on.
        producer = {o: op for op in m.operators for o in op.outputs}
        needed, stack = set(), list(outputs)
        while stack:
            t = stack.pop()
            op = producer.get(t)
            if op is None or id(op) in needed:
                continue
            needed.add(id(op))
            stack.extend(i for i in op.inputs if i >= 0)
        for op in m.operators:
            if id(op) in needed:
                for i in op.inputs:
                    self.readers.setdefault(i, []).append(op)
        inp = m.inputs[0]
        self.nchw.add(inp)
        for op in m.operators:
            if id(op) in needed:
                self.convert_op(op)
        graph_outputs = []
        for o in outputs:
            final = self.plain(o)
            if final != self.name(o):
                self.node('Identity', [final], [self.name(o) + '_out'])
                final = self.name(o) + '_out'
            graph_outputs.append(helper.make_tensor_value_info(final, TensorProto.FLOAT,
                                                               m.tensors[o].shape))
        s = m.tensors[inp].shape
        graph_input = helper.make_tensor_value_info(self.name(inp), TensorProto.FLOAT,
                                                    [s[0], s[3], s[1], s[2]])
        graph = helper.make_graph(self.nodes, 'pose', [graph_input], graph_outputs, self.inits)
        return helper.make_model(graph, producer_name='tobbel-tflite-to-onnx',
                                 opset_imports=[helper.make_opsetid('', 11)])


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], 'rb') as f:
        model = read_model(f.read())
    onnx.save(Converter(model).convert(argv[3:]), argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
