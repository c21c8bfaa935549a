#include "store/migrations.hpp"

#include "market/catalogue.hpp"

#include <functional>
#include <vector>

namespace tessam::store {

namespace {

struct Migration {
    int version;
    std::function<void(Database&)> apply;
};

void createSchema(Database& db) {
    db.exec(R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL,
  company_name TEXT NOT NULL,
  contact_name TEXT NOT NULL,
  contact_phone TEXT NOT NULL,
  contact_email TEXT NOT NULL,
  phone TEXT NOT NULL,
  country TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT '',
  referral_code TEXT,
  created_at INTEGER NOT NULL
);
CREATE TABLE funnel_events (
  id INTEGER PRIMARY KEY,
  session_id TEXT NOT NULL,
  event_type TEXT NOT NULL,
  locale TEXT NOT NULL,
  event_data TEXT,
  user_id INTEGER REFERENCES users(id),
  created_at INTEGER NOT NULL
);
CREATE INDEX funnel_events_session ON funnel_events(session_id);
CREATE TABLE funnel_links (
  session_id TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (session_id, user_id)
);
CREATE TABLE sellers (
  id INTEGER PRIMARY KEY,
  user_id INTEGER UNIQUE REFERENCES users(id),
  name TEXT NOT NULL,
  contact_name TEXT NOT NULL,
  phone TEXT NOT NULL,
  email TEXT NOT NULL,
  wechat TEXT NOT NULL,
  city TEXT NOT NULL,
  iso2 TEXT NOT NULL,
  lat REAL NOT NULL,
  lng REAL NOT NULL,
  trust_score INTEGER,
  is_synth INTEGER NOT NULL
);
CREATE TABLE stores (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL UNIQUE REFERENCES users(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  published INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  seller_id INTEGER NOT NULL REFERENCES sellers(id),
  title_zh TEXT NOT NULL,
  title_en TEXT NOT NULL,
  category TEXT NOT NULL,
  category_en TEXT NOT NULL,
  price_min REAL,
  price_max REAL,
  moq INTEGER,
  lead_time_days INTEGER,
  stock INTEGER,
  payload TEXT NOT NULL DEFAULT '{}',
  is_synth INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX products_seller ON products(seller_id);
CREATE TABLE idempotency_keys (
  user_id INTEGER NOT NULL REFERENCES users(id),
  key TEXT NOT NULL,
  body TEXT NOT NULL,
  product_id INTEGER NOT NULL REFERENCES products(id),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, key)
);
CREATE TABLE inquiries (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id),
  access_token TEXT UNIQUE,
  text TEXT NOT NULL,
  quantity INTEGER,
  currency TEXT NOT NULL,
  ttl_seconds INTEGER NOT NULL,
  matched INTEGER NOT NULL DEFAULT 0,
  seed INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX inquiries_user ON inquiries(user_id);
CREATE TABLE quotes (
  id INTEGER PRIMARY KEY,
  inquiry_id INTEGER NOT NULL REFERENCES inquiries(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  match_score REAL NOT NULL,
  arrives_at INTEGER NOT NULL,
  responds INTEGER NOT NULL,
  unit_price REAL NOT NULL,
  moq INTEGER NOT NULL,
  lead_time_days INTEGER NOT NULL,
  validity_hours INTEGER NOT NULL,
  status TEXT NOT NULL,
  revision_count INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX quotes_inquiry ON quotes(inquiry_id);
CREATE INDEX quotes_product ON quotes(product_id);
CREATE TABLE negotiations (
  id INTEGER PRIMARY KEY,
  buyer_id INTEGER NOT NULL REFERENCES users(id),
  seller_id INTEGER NOT NULL REFERENCES sellers(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  purchase_request_id INTEGER,
  procurement_text TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  currency TEXT NOT NULL,
  match_score REAL NOT NULL,
  opening_price REAL NOT NULL,
  target_price REAL NOT NULL,
  max_rounds INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  contact_revealed_by INTEGER
);
CREATE INDEX negotiations_buyer ON negotiations(buyer_id);
CREATE INDEX negotiations_seller ON negotiations(seller_id);
CREATE TABLE negotiation_messages (
  id INTEGER PRIMARY KEY,
  negotiation_id INTEGER NOT NULL REFERENCES negotiations(id),
  sender_role TEXT NOT NULL,
  user_id INTEGER REFERENCES users(id),
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX negotiation_messages_negotiation ON negotiation_messages(negotiation_id);
CREATE TABLE human_confirmations (
  id INTEGER PRIMARY KEY,
  negotiation_id INTEGER NOT NULL REFERENCES negotiations(id),
  initiator_id INTEGER NOT NULL,
  counterparty_id INTEGER NOT NULL,
  status TEXT NOT NULL,
  summary TEXT NOT NULL,
  requested_at INTEGER NOT NULL,
  confirmed_at INTEGER,
  expires_at INTEGER NOT NULL
);
CREATE TABLE contracts (
  id INTEGER PRIMARY KEY,
  negotiation_id INTEGER NOT NULL REFERENCES negotiations(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  product_title TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  unit_price REAL NOT NULL,
  currency TEXT NOT NULL,
  payment_terms TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE ratings (
  negotiation_id INTEGER NOT NULL REFERENCES negotiations(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  score INTEGER NOT NULL,
  comment TEXT,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (negotiation_id, user_id)
);
CREATE TABLE deal_results (
  id INTEGER PRIMARY KEY,
  negotiation_id INTEGER NOT NULL UNIQUE REFERENCES negotiations(id),
  status TEXT NOT NULL,
  confirmed_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE TABLE strategies (user_id INTEGER PRIMARY KEY REFERENCES users(id), config TEXT NOT NULL);
CREATE TABLE preferences (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  slider INTEGER NOT NULL,
  pool_percent INTEGER NOT NULL
);
CREATE TABLE notifications (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, created_at);
CREATE TABLE buyers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  city TEXT NOT NULL,
  iso2 TEXT NOT NULL,
  lat REAL NOT NULL,
  lng REAL NOT NULL,
  customer_type TEXT NOT NULL,
  company_size TEXT NOT NULL,
  activity_level TEXT NOT NULL,
  interests TEXT NOT NULL
);
)sql");
}

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> table = {
        {1, createSchema},
        {2, market::seedCatalogue},
    };
    return table;
}

} // namespace

int latestSchemaVersion() {
    return migrations().back().version;
}

int migrate(Database& db) {
    auto guard = db.lock();
    db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
            "applied_at INTEGER NOT NULL)");
    int current = 0;
    {
        auto st = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (st.step()) current = static_cast<int>(st.int64(0));
    }
    for (const auto& m : migrations()) {
        if (m.version <= current) continue;
        Transaction tx(db);
        m.apply(db);
        db.prepare("INSERT INTO schema_migrations(version, applied_at) VALUES (?, "
                   "CAST(strftime('%s','now') AS INTEGER))")
            .bind(1, m.version)
            .run();
        tx.commit();
        current = m.version;
    }
    return current;
}

} // namespace tessam::store
