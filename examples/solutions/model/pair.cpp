// Pair: the least and the greatest of the numbers, each on a line.
#include <algorithm>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    long long lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
        long long v;
        std::cin >> v;
        lo = i ? std::min(lo, v) : v;
        hi = i ? std::max(hi, v) : v;
    }
    std::cout << lo << "\n" << hi << "\n";
}
