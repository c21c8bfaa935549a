-- Negotiations carry the terms both agents negotiate with and when each one runs, so the rounds
-- follow from the row and the clock, and the board counts stages without replaying them.
-- Rows written before this (planned = 0) are planned by the gateway when first read.
ALTER TABLE negotiations ADD COLUMN planned INTEGER NOT NULL DEFAULT 0;
ALTER TABLE negotiations ADD COLUMN began_at INTEGER;
ALTER TABLE negotiations ADD COLUMN releases_at INTEGER;
ALTER TABLE negotiations ADD COLUMN settles_at INTEGER;
ALTER TABLE negotiations ADD COLUMN outcome TEXT;
ALTER TABLE negotiations ADD COLUMN seller_floor REAL;
ALTER TABLE negotiations ADD COLUMN seller_step_pct REAL;
ALTER TABLE negotiations ADD COLUMN buyer_limit REAL;
ALTER TABLE negotiations ADD COLUMN buyer_step_pct REAL;
ALTER TABLE negotiations ADD COLUMN auto_accept_pct REAL;
ALTER TABLE negotiations ADD COLUMN reply_timeout_ms INTEGER;
ALTER TABLE negotiations ADD COLUMN stall_reason TEXT NOT NULL DEFAULT '';
CREATE INDEX negotiations_buyer_progress ON negotiations(buyer_id, outcome, settles_at, began_at);
CREATE INDEX negotiations_seller_progress ON negotiations(seller_id, outcome, settles_at, began_at);
CREATE INDEX human_confirmations_negotiation ON human_confirmations(negotiation_id);
CREATE INDEX contracts_negotiation ON contracts(negotiation_id);

-- Whether the seller's agent can answer: a registered seller's agent runs on the service; a few
-- synthetic suppliers have no AI key connected, a key that fails, or no free quota left.
ALTER TABLE sellers ADD COLUMN agent_status TEXT NOT NULL DEFAULT 'ready';
UPDATE sellers SET agent_status = 'no_key' WHERE is_synth = 1 AND id % 9 = 4;
UPDATE sellers SET agent_status = 'quota_exhausted' WHERE is_synth = 1 AND id % 23 = 7;
UPDATE sellers SET agent_status = 'key_error' WHERE is_synth = 1 AND id % 29 = 13;

-- A contract is paid in full or by a deposit; the fee rate and the total are fixed when it is raised.
ALTER TABLE contracts ADD COLUMN kind TEXT NOT NULL DEFAULT 'full';
ALTER TABLE contracts ADD COLUMN fee_rate REAL NOT NULL DEFAULT 0.01;
ALTER TABLE contracts ADD COLUMN total_price REAL NOT NULL DEFAULT 0;
