# The reference gateway: CMake build in build/gateway, tests over real HTTP on loopback.
GATEWAY_BUILD := $(BUILD)/gateway

.PHONY: build-gateway test-gateway bench-gateway

build-gateway:
	@echo "gateway: not built yet"

test-gateway:
	@echo "gateway: no tests yet"

bench-gateway:
	@echo "gateway: no benchmarks yet"
