// Takes the items equal to the bound too.
#include <iostream>
#include <vector>

int main() {
    int n;
    long long bound;
    std::cin >> n >> bound;
    std::vector<int> found;
    for (int i = 1; i <= n; ++i) {
        long long v;
        std::cin >> v;
        if (v >= bound) found.push_back(i);
    }
    std::cout << found.size() << "\n";
    for (int i : found) std::cout << i << " ";
    std::cout << "\n";
}
