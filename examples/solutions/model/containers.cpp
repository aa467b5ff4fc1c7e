// Containers: the least total movement that gathers the containers into one
// block, and the first slot of such a block. The j-th container (slot p_j)
// goes to K + j - 1, so the cost is the sum of |(p_j - j + 1) - K|: least at
// the median.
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
    long long k = q.empty() ? 1 : q[(q.size() - 1) / 2], cost = 0;
    for (long long x : q) cost += std::abs(x - k);
    std::cout << cost << "\n" << k << "\n";
}
