# 1 divides every number.
print(1)
