# The values the figure-label tests expect over each bar and point, computed
# here from the textbook formulas and written with Python's '{:.4g}' (four
# significant digits, the figures' value texts):
#   Muskingum routing (McCarthy): C0 = (dt - 2KX)/D, C1 = (dt + 2KX)/D,
#   C2 = (2K(1 - X) - dt)/D with D = 2K(1 - X) + dt; O[0] = I[0],
#   O[i] = C0 I[i] + C1 I[i-1] + C2 O[i-1].
#   Weibull plotting positions: peaks ranked from the largest, P = m/(n + 1).
# Run: python3 figure_labels_expected.py

def muskingum(inflow, k, x, dt):
    d = 2 * k * (1 - x) + dt
    c0, c1, c2 = (dt - 2 * k * x) / d, (dt + 2 * k * x) / d, (2 * k * (1 - x) - dt) / d
    out = [inflow[0]]
    for i in range(1, len(inflow)):
        out.append(c0 * inflow[i] + c1 * inflow[i - 1] + c2 * out[-1])
    return out

documented = [10.0, 30.0, 68.0, 50.0, 40.0, 31.0, 23.0, 15.0, 10.0]
for scale in (1, 20):
    o = muskingum([v * scale for v in documented], 43200.0, 0.2, 21600.0)
    print('muskingum x%d' % scale, ['{:.4g}'.format(v) for v in o])

peaks = [12.5, 18.2, 9.7, 22.1, 15.3, 11.0, 19.8, 14.1, 16.6, 10.4, 21.0, 13.3]
n = len(peaks)
# P is written beside each point as the answer card writes it: six digits.
print('weibull P', ['{:.6g}'.format(m / (n + 1)) for m in range(1, n + 1)])
print('weibull ranked', ['{:.4g}'.format(v) for v in sorted(peaks, reverse=True)])
