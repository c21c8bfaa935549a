import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply } from "../../shared/gateway/fakeFetch";
import { translate, type TranslationKey } from "../../shared/i18n";
import { queryWrapper } from "../../test/queries";
import { PhotoCard } from "./PhotoCard";
import { defaultForm } from "./purchaseRules";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

function setup(answer: FakeReply) {
  const seen = installFakeFetch(answer);
  const props = {
    form: { ...defaultForm(), specs: "E27", qualityReq: "CE", quantity: 500 },
    t: translate,
    onFillBack: vi.fn(),
    onRequireSignIn: vi.fn(),
  };
  render(<PhotoCard {...props} />, { wrapper: queryWrapper() });
  return { seen, props };
}

const choose = (file: File) => {
  const input = screen.getByTestId("photo-input") as HTMLInputElement;
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  fireEvent.change(input);
};
const drop = (file: File) =>
  fireEvent.drop(screen.getByTestId("photo-dropzone"), { dataTransfer: { files: [file] } });
const png = () => new File([new Uint8Array([137, 80, 78, 71])], "bulb.png", { type: "image/png" });
const button = (key: TranslationKey) => screen.getByRole("button", { name: translate(key) });

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("photo card", () => {
  it.each<[string, File, TranslationKey]>([
    ["a PDF", new File(["%PDF"], "a.pdf", { type: "application/pdf" }), "pr_img_type_err"],
    [
      "a 6 MB image",
      new File([new Uint8Array(6 * 1024 * 1024)], "big.jpg", { type: "image/jpeg" }),
      "pr_img_size_err",
    ],
  ])("refuses %s dropped on the zone", (_name, file, problem) => {
    setup(json({}));
    drop(file);
    expect(screen.getByRole("alert")).toHaveTextContent(translate(problem));
    expect(screen.queryByRole("img")).toBeNull();
  });

  it("accepts a dropped GIF", async () => {
    setup(json({}));
    drop(new File(["GIF89a"], "a.gif", { type: "image/gif" }));
    expect(await screen.findByAltText(translate("pr_img_alt"))).toBeInTheDocument();
  });

  it("matches a picked photo, lists the first five matches and fills the form back", async () => {
    const matches = Array.from({ length: 7 }, (_, i) => ({
      product_id: i + 1,
      rank: i + 1,
      title: `Bulb ${i + 1}`,
      score: 0.9 - i / 10,
    }));
    const { seen, props } = setup(json({ recognized_text: "LED bulb E27 9W", matches, total: 7 }));
    choose(png());
    fireEvent.click(await screen.findByRole("button", { name: translate("pr_photo_match_btn") }));
    await screen.findByTestId("photo-result");
    expect(JSON.parse(seen[0].body ?? "")).toEqual({
      image_b64: "iVBORw==",
      mime_type: "image/png",
      extra_text: "E27；CE",
      quantity: 500,
      top_k: 10,
    });
    expect(screen.getByText(translate("pr_photo_matches", { n: 7 }))).toBeInTheDocument();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "#1 Bulb 1 90%",
      "#2 Bulb 2 80%",
      "#3 Bulb 3 70%",
      "#4 Bulb 4 60%",
      "#5 Bulb 5 50%",
    ]);
    fireEvent.click(button("pr_photo_fill_back"));
    expect(props.onFillBack).toHaveBeenCalledWith("LED bulb E27 9W");

    fireEvent.click(button("pr_photo_clear"));
    expect(screen.queryByTestId("photo-result")).toBeNull();
    expect(screen.queryByAltText(translate("pr_img_alt"))).toBeNull();
  });

  it.each<[string, string | null, FakeReply, string | null, boolean]>([
    ["a guest is offered sign-in", null, json({ detail: "login required" }, 401), null, true],
    [
      "a server failure shows its text",
      "tok",
      json({ detail: "vision offline" }, 503),
      "Gateway 503: vision offline",
      false,
    ],
  ])("%s", async (_name, token, answer, text, signIn) => {
    if (token) localStorage.setItem("tessam_access_token", token);
    const { props } = setup(answer);
    choose(png());
    fireEvent.click(await screen.findByRole("button", { name: translate("pr_photo_match_btn") }));
    if (signIn) {
      await waitFor(() => expect(props.onRequireSignIn).toHaveBeenCalledTimes(1));
      expect(screen.queryByRole("alert")).toBeNull();
    } else {
      expect(await screen.findByRole("alert")).toHaveTextContent(text ?? "");
      expect(props.onRequireSignIn).not.toHaveBeenCalled();
    }
  });
});
