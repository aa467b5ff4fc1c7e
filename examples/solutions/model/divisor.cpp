// Divisor: a divisor of n other than 1 and n (the least one).
#include <iostream>

int main() {
    long long n;
    std::cin >> n;
    long long d = 2;
    while (d * d <= n && n % d != 0) ++d;
    std::cout << (d * d <= n ? d : n) << "\n";
}
