"""Checks of the converter's own arithmetic: TFLite's SAME padding, the sparse weights and the
paddings folded into convolutions."""
import unittest

import numpy as np

from tflite_to_onnx import Converter, densify


class Fake:
    """A table of the TFLite file, by field slot."""

    def __init__(self, scalars=None, arrays=None, tables=None, table=None):
        self._scalars = scalars or {}
        self._arrays = arrays or {}
        self._tables = tables or {}
        self._table = table or {}

    def scalar(self, slot, flags, default=0):
        return self._scalars.get(slot, default)

    def array(self, slot, dtype):
        v = self._arrays.get(slot)
        return None if v is None else np.array(v, dtype=dtype)

    def tables(self, slot):
        return self._tables.get(slot, [])

    def table(self, slot):
        return self._table.get(slot)


class Tensor:
    pass


class SamePadding(unittest.TestCase):
    def test_stride_two_puts_the_odd_pixel_at_the_end(self):
        self.assertEqual(Converter.same_pads([256, 256], (3, 3), (2, 2), (1, 1), False),
                         [0, 0, 1, 1])

    def test_stride_one_pads_both_sides_alike(self):
        self.assertEqual(Converter.same_pads([64, 64], (5, 5), (1, 1), (1, 1), False),
                         [2, 2, 2, 2])

    def test_valid_pads_nothing(self):
        self.assertEqual(Converter.same_pads([64, 64], (3, 3), (2, 2), (1, 1), True),
                         [0, 0, 0, 0])

    def test_dilation_widens_the_kernel(self):
        self.assertEqual(Converter.same_pads([32, 32], (3, 3), (1, 1), (2, 2), False),
                         [2, 2, 2, 2])


class Densify(unittest.TestCase):
    def sparse(self, shape, segments, indices, values, segment_type=1, index_type=1):
        # Dimension 0 dense, dimension 1 compressed rows: the layout of the detector's weights.
        dense = Fake(scalars={0: 0, 1: shape[0]})
        csr = Fake(scalars={0: 1, 2: segment_type, 4: index_type},
                   table={3: Fake(arrays={0: segments}), 5: Fake(arrays={0: indices})})
        t = Tensor()
        t.name = 'w'
        t.shape = shape
        t.data = np.array(values, dtype=np.float16)
        t.sparsity = Fake(arrays={0: [0, 1]}, tables={2: [dense, csr]})
        return t

    def test_rows_are_filled_at_their_indices(self):
        t = self.sparse([2, 3], [0, 1, 3], [2, 0, 1], [5, 6, 7])
        np.testing.assert_array_equal(densify(t), [[0, 0, 5], [6, 7, 0]])

    def test_an_empty_row_stays_zero(self):
        t = self.sparse([3, 2], [0, 1, 1, 2], [1, 0], [4, 9], segment_type=3, index_type=3)
        np.testing.assert_array_equal(densify(t), [[0, 4], [0, 0], [9, 0]])

    def test_block_sparsity_is_refused(self):
        t = self.sparse([2, 3], [0, 1, 3], [2, 0, 1], [5, 6, 7])
        t.sparsity._arrays[1] = [0]
        with self.assertRaises(ValueError):
            densify(t)


def tensor(name, shape, data=None):
    t = Tensor()
    t.name = name
    t.shape = shape
    t.data = data
    t.sparsity = None
    return t


class Op:
    def __init__(self, code, inputs, outputs, options=None):
        self.code = code
        self.inputs = inputs
        self.outputs = outputs
        self.options = options


class FoldedPadding(unittest.TestCase):
    """A picture padded with zeros, then a 3x3 depthwise convolution of stride two (VALID)."""

    def convert(self, pads, also_added=False):
        t = [tensor('x', [1, 8, 8, 4]), tensor('pads', [4, 2], np.array(pads, np.int32)),
             tensor('padded', [1, 10, 10, 4]), tensor('w', [1, 3, 3, 4], np.ones((1, 3, 3, 4))),
             tensor('y', [1, 4, 4, 4]), tensor('sum', [1, 10, 10, 4])]
        valid = Fake(scalars={0: 1, 1: 2, 2: 2, 4: 0})
        ops = [Op('PAD', [0, 1], [2]), Op('DEPTHWISE_CONV_2D', [2, 3, -1], [4], valid)]
        outputs = [4]
        if also_added:
            ops.append(Op('ADD', [2, 2], [5], Fake()))
            outputs.append(5)
        m = Tensor()
        m.tensors, m.operators, m.inputs, m.outputs = t, ops, [0], outputs
        return Converter(m).convert(['y', 'sum'] if also_added else ['y']).graph

    def test_the_convolution_pads_itself(self):
        g = self.convert([[0, 0], [1, 2], [3, 1], [0, 0]])
        self.assertNotIn('Pad', [n.op_type for n in g.node])
        conv = [n for n in g.node if n.op_type == 'Conv'][0]
        self.assertEqual(conv.input[0], 'x')
        pads = [a for a in conv.attribute if a.name == 'pads'][0].ints
        self.assertEqual(list(pads), [1, 3, 2, 1])  # top, left, bottom, right

    def test_padded_channels_or_another_reader_keep_the_padding(self):
        for pads, added in (([[0, 0], [1, 1], [1, 1], [0, 2]], False),
                            ([[0, 0], [1, 1], [1, 1], [0, 0]], True)):
            with self.subTest(pads=pads, added=added):
                g = self.convert(pads, added)
                self.assertIn('Pad', [n.op_type for n in g.node])
                conv = [n for n in g.node if n.op_type == 'Conv'][0]
                self.assertEqual(conv.input[0], 'padded')


if __name__ == '__main__':
    unittest.main()
