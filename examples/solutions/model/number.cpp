// Number: the sum of the numbers.
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        long long v;
        std::cin >> v;
        sum += v;
    }
    std::cout << sum << "\n";
}
