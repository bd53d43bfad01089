"""The laboratory's arithmetic with known numbers: a slip there publishes a
wrong figure while every benchmark still runs."""

import unittest

import summary


class Summary(unittest.TestCase):
    def test_median_is_the_middle_sample_not_the_mean(self):
        self.assertEqual(summary.median([3, 1, 2]), 2)
        self.assertEqual(summary.median([1, 2, 30]), 2)
        self.assertEqual(summary.median([4, 1, 3, 2]), 2.5)
        self.assertEqual(summary.median([7]), 7)
        with self.assertRaises(ValueError):
            summary.median([])

    def test_percentile_is_the_nearest_sample_by_rank(self):
        values = [50, 10, 40, 20, 30]
        self.assertEqual(summary.percentile(values, 0), 10)
        self.assertEqual(summary.percentile(values, 0.25), 20)
        self.assertEqual(summary.percentile(values, 0.5), 30)
        self.assertEqual(summary.percentile(values, 0.9), 50)
        self.assertEqual(summary.percentile(values, 1), 50)
        with self.assertRaises(ValueError):
            summary.percentile(values, 1.5)
        with self.assertRaises(ValueError):
            summary.percentile([], 0.5)

    def test_spread_is_the_median_and_the_middle_half(self):
        self.assertEqual(summary.spread([5, 9, 1, 4, 6]), (5, 4, 6))
        self.assertEqual(summary.spread(v for v in [5, 9, 1, 4, 6]), (5, 4, 6))

    def test_ratios_pair_sample_with_sample(self):
        # Paired, the machine's slow second sample cancels out; a ratio of the
        # medians would give 1.5 instead.
        self.assertEqual(summary.paired_ratios([2, 8, 4], [1, 4, 2]), [2, 2, 2])
        with self.assertRaises(ValueError):
            summary.paired_ratios([1, 2], [1])

    def test_ceiling_is_twice_the_work_in_the_time_of_the_pair(self):
        self.assertEqual(summary.ceiling(10, 10), 2)  # two processors of their own
        self.assertEqual(summary.ceiling(10, 20), 1)  # one processor's worth, shared
        self.assertEqual(summary.ceiling(10, 12.5), 1.6)


if __name__ == "__main__":
    unittest.main()
