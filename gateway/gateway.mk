# The reference gateway: CMake build in build/gateway, tests over real HTTP on loopback.
GATEWAY_BUILD := $(BUILD)/gateway

.PHONY: build-gateway gateway-program test-gateway bench-gateway

build-gateway:
	@cmake -S gateway -B $(GATEWAY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(GATEWAY_BUILD) -j $(JOBS)

# Only the program, for `make run`: its tests and benches are built by make test and make bench.
gateway-program:
	@cmake -S gateway -B $(GATEWAY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(GATEWAY_BUILD) -j $(JOBS) --target tessam-gateway

test-gateway: build-gateway
	@$(GATEWAY_BUILD)/gateway_tests --gtest_brief=1

bench-gateway: build-gateway
	@bash gateway/bench/run.sh $(GATEWAY_BUILD)
