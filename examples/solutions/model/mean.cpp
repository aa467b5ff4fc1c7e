// Mean: the mean of N real numbers.
#include <iomanip>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    double sum = 0, x;
    for (int i = 0; i < n && std::cin >> x; ++i) sum += x;
    std::cout << std::setprecision(12) << sum / n << "\n";
}
