// Off by one: the last number is left out of the sum.
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    long long sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        long long v;
        std::cin >> v;
        sum += v;
    }
    std::cout << sum << "\n";
}
