"""The laboratory's arithmetic, the one implementation of it: every figure of
lab/README.md and every point of its pictures comes from these functions,
which test_summary.py checks with known numbers."""

import statistics


def median(values):
    """The median of samples: steadier than the mean on a machine whose speed
    drifts."""
    values = list(values)
    if not values:
        raise ValueError("the median of no samples")
    return statistics.median(values)


def percentile(values, share):
    """The sample below which a share (0 to 1) of the samples lie: the nearest
    one, by rank."""
    values = sorted(values)
    if not values or not 0 <= share <= 1:
        raise ValueError("a percentile of no samples, or out of 0 to 1")
    return values[int(share * (len(values) - 1) + 0.5)]


def spread(values):
    """The median and the middle half of the samples: (median, 25th, 75th
    percentile)."""
    values = list(values)
    return median(values), percentile(values, 0.25), percentile(values, 0.75)


def paired_ratios(numerators, denominators):
    """numerators[k] / denominators[k], sample by sample: the two of a pair were
    taken one right after the other, so the machine's drift touches them alike,
    which a ratio of medians would not undo."""
    numerators, denominators = list(numerators), list(denominators)
    if len(numerators) != len(denominators):
        raise ValueError("ratios of unpaired samples")
    return [n / d for n, d in zip(numerators, denominators)]


def ceiling(alone_seconds, pair_seconds):
    """The most that two processors of the machine gave just then: one process
    did a batch alone, two did the same batch each side by side; 2 where both
    processors gave their all."""
    return 2 * alone_seconds / pair_seconds
