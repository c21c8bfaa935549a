// The conversation viewer's requests: one negotiation with its messages, the assist buttons,
// the human confirmation, the counterpart's contact and the contract.
import {
  getJson,
  postJson,
  segment,
  toHumanConfirmation,
  toNegotiationDetail,
  toNegotiationMessage,
  type HumanConfirmation,
  type NegotiationDetail,
  type NegotiationMessage,
} from "../../shared/gateway";

type Id = string | number;

/** Keys under which the viewer keeps its answers; the conversation's is per negotiation. */
export const chatQueryKeys = {
  assistButtons: ["chat", "assist-buttons"],
  me: ["chat", "me"],
  negotiation: (id: Id) => ["chat", "negotiation", String(id)],
} as const;

export async function fetchNegotiationDetail(id: Id): Promise<NegotiationDetail> {
  return toNegotiationDetail(await getJson(`/negotiations/${segment(id)}`));
}

export async function sendNegotiationMessage(id: Id, content: string): Promise<NegotiationMessage> {
  return toNegotiationMessage(await postJson(`/negotiations/${segment(id)}/messages`, { content }));
}

export interface AssistButton {
  id: string;
  label?: string;
  icon?: string;
}

export async function fetchAssistButtons(): Promise<AssistButton[]> {
  const answer = await getJson<{ buttons?: unknown } | null>("/negotiations/assist-buttons");
  const buttons = answer?.buttons;
  return Array.isArray(buttons) ? (buttons as AssistButton[]) : [];
}

export async function requestHumanConfirmation(id: Id): Promise<HumanConfirmation> {
  return toHumanConfirmation(await postJson(`/negotiations/${segment(id)}/human-confirm/request`, {}));
}

export async function respondHumanConfirmation(
  id: Id,
  action: "confirm" | "decline",
): Promise<HumanConfirmation> {
  return toHumanConfirmation(
    await postJson(`/negotiations/${segment(id)}/human-confirm/respond`, { action }),
  );
}

/** Older gateways answer with the short names; callers take whichever is present. */
export interface RevealedContact {
  company_name?: string;
  company?: string;
  contact_name?: string;
  name?: string;
  contact_phone?: string;
  phone?: string;
  contact_email?: string;
  email?: string;
  wechat_id?: string;
  wechat?: string;
}

export function revealContact(id: Id): Promise<RevealedContact> {
  return postJson<RevealedContact>(`/contacts/${segment(id)}/reveal`, {});
}

export interface ContractRequest {
  negotiationId: Id;
  productTitle: string;
  quantity: number;
  unitPrice: number;
  currency: string;
  paymentTerms: string;
}

export async function createContract(contract: ContractRequest): Promise<void> {
  await postJson("/contracts", {
    negotiation_id: contract.negotiationId,
    product_title: contract.productTitle,
    quantity: contract.quantity,
    unit_price: contract.unitPrice,
    currency: contract.currency,
    payment_terms: contract.paymentTerms,
  });
}
