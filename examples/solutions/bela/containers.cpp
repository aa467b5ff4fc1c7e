// Right movement, but the block always starts at slot 1.
#include <algorithm>
#include <iostream>
#include <vector>

int main() {
    long long n;
    std::cin >> n;
    std::vector<long long> q;
    for (long long i = 1; i <= n; ++i) {
        int v;
        std::cin >> v;
        if (v == 1) q.push_back(i - static_cast<long long>(q.size()));
    }
    long long cost = 0;
    if (!q.empty())
        for (long long x : q) cost += std::abs(x - q[(q.size() - 1) / 2]);
    std::cout << cost << "\n1\n";
}
