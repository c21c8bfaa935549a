-- The seller's side of the market.
--
-- Customer search looks buyers up by what they look for: an index over the industry label and a
-- small table of the labels with their buyer counts, kept by triggers, so a search reads the
-- labels it matched and one page of buyers, never the whole pool.
CREATE INDEX buyers_interests ON buyers(interests);
CREATE TABLE industry_labels (
  interests TEXT PRIMARY KEY,
  buyers INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO industry_labels(interests, buyers) SELECT interests, COUNT(*) FROM buyers GROUP BY interests;
CREATE TRIGGER buyers_label_added AFTER INSERT ON buyers BEGIN
  INSERT OR IGNORE INTO industry_labels(interests, buyers) VALUES (NEW.interests, 0);
  UPDATE industry_labels SET buyers = buyers + 1 WHERE interests = NEW.interests;
END;
CREATE TRIGGER buyers_label_removed AFTER DELETE ON buyers BEGIN
  UPDATE industry_labels SET buyers = buyers - 1 WHERE interests = OLD.interests;
END;
CREATE TRIGGER buyers_label_changed AFTER UPDATE OF interests ON buyers BEGIN
  UPDATE industry_labels SET buyers = buyers - 1 WHERE interests = OLD.interests;
  INSERT OR IGNORE INTO industry_labels(interests, buyers) VALUES (NEW.interests, 0);
  UPDATE industry_labels SET buyers = buyers + 1 WHERE interests = NEW.interests;
END;

-- A seller's workbench reads its quotes by seller and status, newest first.
ALTER TABLE quotes ADD COLUMN seller_id INTEGER REFERENCES sellers(id);
UPDATE quotes SET seller_id = (SELECT seller_id FROM products WHERE products.id = quotes.product_id);
CREATE INDEX quotes_seller ON quotes(seller_id, status, id);

-- A notification may name what it is about ("quote:12", "negotiation:7:locked"); a user gets at
-- most one notification per such reference, so an event noticed twice is announced once.
ALTER TABLE notifications ADD COLUMN ref TEXT;
CREATE UNIQUE INDEX notifications_ref ON notifications(user_id, ref) WHERE ref IS NOT NULL;

-- The web address a store was to be imported from; the gateway records it and reads nothing there.
ALTER TABLE stores ADD COLUMN import_url TEXT;
