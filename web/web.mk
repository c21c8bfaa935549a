# The interface: data sets, build into web/dist, unit and browser tests.
WEB := $(ROOT)/web

.PHONY: build-web data-web test-web test-e2e bench-web

# Generated data sets (git-ignored) are rebuilt only when their scripts or inputs change.
data-web:
	cd $(WEB) && npm run --silent data

build-web: data-web
	cd $(WEB) && npm run --silent build

test-web:
	cd $(WEB) && npm run --silent lint && npx vitest run

# Needs web/dist and build/gateway (make build).
test-e2e:
	cd $(WEB) && npx vitest run --config vitest.e2e.config.ts

bench-web:
	cd $(WEB) && node scripts/bench/run.mjs
