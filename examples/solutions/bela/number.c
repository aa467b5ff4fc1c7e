/* Off by one: the last number is left out of the sum. */
#include <stdio.h>

int main(void) {
    int n;
    if (scanf("%d", &n) != 1) return 1;
    long long sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        long long v;
        if (scanf("%lld", &v) != 1) return 1;
        sum += v;
    }
    printf("%lld\n", sum);
    return 0;
}
