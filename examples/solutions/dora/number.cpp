// Crashes on a negative number (a write through a null pointer).
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        long long v;
        std::cin >> v;
        if (v < 0) *static_cast<volatile int*>(nullptr) = 1;
        sum += v;
    }
    std::cout << sum << "\n";
}
