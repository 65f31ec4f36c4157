# Random expression trees for the symbolic case generators (calculus,
# expression values, mpf evaluation). Each generator keeps its own seed,
# leaf weights and operator table, so its committed cases stay as they are:
# the draws from the random generator happen in the same order as before.
#
# A tree is a tuple: ('sym', name), ('num', p, q), ('pi',), ('E',),
# (op, a, b) for add/sub/mul/div/dist, (op, a, b, c) for sum3/mul3,
# ('neg', a), ('pow', a, b) and ('fn', name, a).


class RandomTrees:
    def __init__(self, rng, *, syms, nums, exps, funcs, ops, sym_below, num_below, pi_below,
                 e_below=1.0, pi_multiples=(), stop=0.2, pow_leaf=0.2):
        self.rng = rng
        self.syms, self.nums, self.exps, self.funcs, self.ops = syms, nums, exps, funcs, ops
        self.sym_below, self.num_below = sym_below, num_below
        self.pi_below, self.e_below = pi_below, e_below
        self.pi_multiples = list(pi_multiples)
        self.stop, self.pow_leaf = stop, pow_leaf

    def leaf(self):
        rng = self.rng
        r = rng.random()
        if r < self.sym_below:
            return ('sym', rng.choice(self.syms))
        if r < self.num_below:
            return ('num',) + rng.choice(self.nums)
        if r < self.pi_below:
            return ('pi',)
        if r < self.e_below:
            return ('E',)
        p, q = rng.choice(self.pi_multiples)
        return ('mul', ('num', p, q), ('pi',))

    def gen(self, depth):
        rng = self.rng
        if depth == 0 or rng.random() < self.stop:
            return self.leaf()
        op = rng.choice(self.ops)
        if op in ('add', 'sub', 'mul', 'div', 'dist'):
            return (op, self.gen(depth - 1), self.gen(depth - 1))
        if op in ('sum3', 'mul3'):
            return (op, self.gen(depth - 1), self.gen(depth - 1), self.gen(depth - 1))
        if op == 'neg':
            return ('neg', self.gen(depth - 1))
        if op == 'pow':
            if rng.random() < self.pow_leaf:
                return ('pow', self.gen(depth - 1), self.leaf())
            return ('pow', self.gen(depth - 1), ('num',) + rng.choice(self.exps))
        return ('fn', rng.choice(self.funcs), self.gen(depth - 1))
