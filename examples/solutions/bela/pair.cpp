// The greatest first, then the least: the wrong order.
#include <algorithm>
#include <iostream>
#include <vector>

int main() {
    int n;
    std::cin >> n;
    std::vector<long long> v(n);
    for (auto& x : v) std::cin >> x;
    std::cout << *std::max_element(v.begin(), v.end()) << "\n" << *std::min_element(v.begin(), v.end()) << "\n";
}
