"""Checks of the converter's own arithmetic: TFLite's SAME padding and the sparse weights."""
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


if __name__ == '__main__':
    unittest.main()
