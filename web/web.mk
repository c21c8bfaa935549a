# The interface: data sets, build into web/dist, unit and browser tests.
WEB := $(ROOT)/web

.PHONY: build-web data-web test-web test-e2e bench-web

# Generated data sets (git-ignored) are rebuilt only when their scripts or inputs change.
data-web:
	cd $(WEB) && npm run --silent data

# web/dist is rebuilt only when something it is made from changed since the last good build (the
# stamp is written after one), so `make run` with nothing changed starts in seconds.
WEB_STAMP := $(WEB)/dist/.tessam-built
WEB_INPUTS := $(WEB)/src $(WEB)/public $(WEB)/index.html $(WEB)/package-lock.json \
	$(WEB)/vite.config.ts $(wildcard $(WEB)/tsconfig*.json)

build-web: data-web
	@if [ -f $(WEB_STAMP) ] && [ -z "$$(find $(WEB_INPUTS) -newer $(WEB_STAMP) -print -quit)" ]; then \
	  echo "web: web/dist is up to date"; \
	else \
	  cd $(WEB) && npm run --silent build && touch $(WEB_STAMP); \
	fi

test-web:
	cd $(WEB) && npm run --silent lint && npx vitest run

# Needs web/dist and build/gateway (make build).
test-e2e:
	cd $(WEB) && npx vitest run --config vitest.e2e.config.ts

bench-web:
	cd $(WEB) && node scripts/bench/run.mjs
